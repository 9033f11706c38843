/*
 * Returns the product name, maker name and version as fixed texts.
 */
#include "core/ProductInfo.h"

namespace orbo::vintor
{

std::string getProductName()       { return "Vintor"; }
std::string getManufacturerName()  { return "Orbo"; }
std::string getVersionString()     { return "1.2.0"; }

} // namespace orbo::vintor
