// Inputs the script fuzz targets once failed on, replayed as they ran there:
// tests/fixtures/script/machine-*.bin through the machine target, compiler-*.vs through the
// compiler target.

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/script/script_fuzz_input.h"

namespace
{

std::vector<std::string> Fixtures(const std::string& prefix)
{
    std::vector<std::string> paths;
    std::string dir = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/script";
    DIR* handle = opendir(dir.c_str());
    if (!handle)
    {
        return paths;
    }
    while (dirent* entry = readdir(handle))
    {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0)
        {
            paths.push_back(dir + "/" + name);
        }
    }
    closedir(handle);
    return paths;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ScriptFuzzRegression, MachineInputsKeepTheHostsStacks)
{
    std::vector<std::string> paths = Fixtures("machine-");
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths)
    {
        std::vector<uint8_t> bytes = ReadBytes(path);
        EXPECT_TRUE(ScriptFuzz::RunMachineInput(bytes.data(), bytes.size())) << path;
    }
}

TEST(ScriptFuzzRegression, CompilerInputs)
{
    Vantor3D::CMscript script("fuzz.vs");
    for (const std::string& path : Fixtures("compiler-"))
    {
        std::vector<uint8_t> bytes = ReadBytes(path);
        EXPECT_TRUE(ScriptFuzz::RunCompilerInput(script, bytes.data(), bytes.size())) << path;
    }
}

} // namespace
