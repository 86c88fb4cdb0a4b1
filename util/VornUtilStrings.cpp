#include "util/VornUtilStrings.h"

std::string VornStr(const std::string& s) { return s; }
