#pragma once
#include <ostream>
#include <string>
#include <vector>

// The names a command line gives, in order: the lines of each "@" list file,
// then the further arguments. A list file that cannot be read is reported as
// program's failure and ends the program.
std::vector<std::string> GatherNames(const std::vector<std::string>& listFiles,
                                     const std::vector<std::string>& arguments,
                                     const std::string& program,
                                     std::ostream& err);
