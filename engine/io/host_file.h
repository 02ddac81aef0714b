#pragma once
// The one way the engine reads a whole file from the host. The engine never includes the host
// framework; instead the host glue installs its reader here at start-up. Until then (tests,
// tools) a plain stdio reader relative to the current working directory answers.

#include <string>
#include <vector>

namespace Vantor3D
{

// Reads the whole file at path (relative names are the host's business: normally relative to
// the resource root). Returns true and fills out (possibly empty) when the file could be read,
// false when there is no data.
using HostReadFileFn = bool (*)(const char* path, std::vector<unsigned char>& out);

// Installs the host's reader; null restores the stdio default. Returns the previous reader.
HostReadFileFn SetHostFileReader(HostReadFileFn reader);

// Calls the installed reader. A null or empty path gives false.
bool HostReadFile(const char* path, std::vector<unsigned char>& out);

// The stdio reader: only regular files are read.
bool DefaultReadFile(const char* path, std::vector<unsigned char>& out);

// Installs the stdio reader with relative paths taken below root (absolute paths stay as they
// are), for programs and tests that have a resource root but no host. A null or empty root
// restores the plain stdio default. Returns the previous reader.
HostReadFileFn SetHostFileRoot(const char* root);

} // namespace Vantor3D
