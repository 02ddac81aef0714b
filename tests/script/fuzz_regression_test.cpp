// Inputs for the script fuzz targets, replayed as they run there: ones they once failed on,
// and programs that reach every fused handler. tests/fixtures/script/machine-*.bin go through
// the machine target, compiler-*.vs through the compiler target.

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
    std::vector<std::string> paths = Fixtures("compiler-");
    ASSERT_FALSE(paths.empty());
    Vantor3D::CMscript fused("fuzz.vs");
    Vantor3D::CMscript plain("fuzz.vs");
    for (const std::string& path : paths)
    {
        std::vector<uint8_t> bytes = ReadBytes(path);
        EXPECT_TRUE(ScriptFuzz::RunCompilerInput(fused, plain, bytes.data(), bytes.size())) << path;
    }
}

} // namespace
