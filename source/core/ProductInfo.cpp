#include "core/ProductInfo.h"

namespace orbo::vintor
{

std::string getProductName()       { return "Vintor"; }
std::string getManufacturerName()  { return "Orbo"; }
std::string getAuthorName()        { return "Orbo"; }
std::string getProductYears()      { return "2026"; }
std::string getVersionString()     { return "1.2.0"; }
std::string getBundleIdentifier()  { return "com.orbo.vintor"; }

} // namespace orbo::vintor
