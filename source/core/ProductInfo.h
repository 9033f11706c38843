#pragma once

#include <string>

namespace orbo::vintor
{

/** The product's identity: the state block's schema version, the internal processors' names, the
    maker and product levels of the data folders and the background's lettering. */
std::string getProductName();
std::string getManufacturerName();
std::string getVersionString();

} // namespace orbo::vintor
