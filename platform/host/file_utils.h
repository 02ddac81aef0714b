#pragma once
// File access of the host: the app's writable folder and whole-file reads relative to the
// resource root.

#include <string>
#include <vector>

namespace Host
{

class FileUtils
{
public:
    static FileUtils* GetInstance();

    // "$XDG_DATA_HOME/dicebowl/" (else "~/.local/share/dicebowl/"), created when missing,
    // always ending in "/". Empty when no folder can be made.
    std::string GetWritablePath() const;

    // Folder relative names are read from; "" means the current directory.
    void SetResourceRoot(const std::string& root) { m_strRoot = root; }
    const std::string& GetResourceRoot() const { return m_strRoot; }
    // The path a name is read from: absolute names stay, relative ones go below the root.
    std::string FullPath(const std::string& name) const;

    // The whole file; false (and out emptied) when it cannot be read or is not a regular file.
    bool GetDataFromFile(const std::string& name, std::vector<unsigned char>& out) const;

    // Makes every missing folder of path; true when it is a folder afterwards.
    static bool CreateDirectories(const std::string& path);
    static bool IsDirectory(const std::string& path);

private:
    std::string m_strRoot;
};

} // namespace Host
