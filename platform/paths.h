#pragma once
#include <string>

// The process's current directory, without a trailing "/" (except for "/").
std::string CurrentDirectory();

// Full path of name, made lexically: currentDir + "/" + name for a relative
// name, then ".", ".." and repeated "/" resolved; symlinks are not followed and
// case is never changed. A trailing "/" of name is kept. Pure.
std::string LexicalFullPath(const std::string& name, const std::string& currentDir);

// LexicalFullPath against CurrentDirectory().
std::string FullPath(const std::string& name);

// Everything up to and including the last "/", or "" when there is none.
std::string DirectoryPart(const std::string& path);
// Everything after the last "/".
std::string LastComponent(const std::string& path);

// dir with a "/" at its end; "" stays "" (the current directory).
std::string WithTrailingSlash(const std::string& dir);
