#pragma once

#include <string>

namespace orbo::vintor
{

/** The product's identity: the state block's schema version, the about text and the maker and
    product levels of the data folders. */
std::string getProductName();
std::string getManufacturerName();
std::string getAuthorName();
std::string getProductYears();
std::string getVersionString();
std::string getBundleIdentifier();

} // namespace orbo::vintor
