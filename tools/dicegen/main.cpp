// The data generator run by the build:
//   dicegen assets ROOT                      every model, texture and sound under ROOT
//   dicegen tar OUT.tar ENTRY=FILE...        a package of the given files under those names
// Exit status 0 on success; the reason for a failure goes to stderr.

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/dicegen/assets.h"
#include "tools/dicegen/tar_writer.h"

namespace
{

// Creates each directory above path, shortest first: "out/a/b.pod" makes "out", then "out/a", and
// leaves the last component alone. Starting at 1 keeps the slash of an absolute path from asking
// for a directory with an empty name.
bool MakeParents(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i)
    {
        if (path[i] == '/')
        {
            const std::string dir = path.substr(0, i);
            // A directory that is already there counts as success, which also covers two worker
            // threads creating the same parent at once.
            if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            {
                return false;
            }
        }
    }
    return true;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (!MakeParents(path))
    {
        return false;
    }
    // Written beside and renamed, so a reader never sees half a file.
    const std::string temp = path + ".part";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f)
    {
        return false;
    }
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the test so that it runs even after a short write. Buffered bytes
    // may only reach the disk here, so its result counts as much as that of fwrite.
    if (fclose(f) != 0 || !ok)
    {
        remove(temp.c_str());
        return false;
    }
    return rename(temp.c_str(), path.c_str()) == 0;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
    {
        return false;
    }
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
    {
        out.insert(out.end(), buf, buf + n);
    }
    const bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

// Worker threads draw indices from one shared counter, so each asset is made by exactly one thread
// and errors[i] needs no lock. Messages are printed after the joins, in list order whatever order
// the threads finished in.
int RunAssets(const std::string& root)
{
    const std::vector<DiceGen::SAsset> assets = DiceGen::AllAssets();
    std::atomic<size_t> next(0);
    std::atomic<int> failures(0);
    std::vector<std::string> errors(assets.size());
    auto work = [&]() {
        for (size_t i = next++; i < assets.size(); i = next++)
        {
            std::vector<uint8_t> bytes;
            std::string error;
            if (!assets[i].make(bytes, error))
            {
                errors[i] = error;
                ++failures;
                continue;
            }
            if (!WriteWhole(root + "/" + assets[i].path, bytes))
            {
                errors[i] = strerror(errno);
                ++failures;
            }
        }
    };
    unsigned count = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 threads; 16 cores
    // give 8.
    count = count == 0 ? 2 : (count > 8 ? 8 : count);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i)
    {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    for (size_t i = 0; i < assets.size(); ++i)
    {
        if (!errors[i].empty())
        {
            fprintf(stderr, "dicegen: %s: %s\n", assets[i].path.c_str(), errors[i].c_str());
        }
    }
    // The counter decides, not the messages, so a maker that fails without giving a reason still
    // fails the run.
    return failures == 0 ? 0 : 1;
}

// All inputs are read and packed in memory before out is touched, so a bad spec or unreadable file
// leaves an earlier package as it was.
int RunTar(const std::string& out, int count, char** specs)
{
    std::vector<DiceGen::STarEntry> entries;
    for (int i = 0; i < count; ++i)
    {
        // The first '=' splits the spec: "a=b=c" stores file "b=c" as entry "a".
        const char* eq = strchr(specs[i], '=');
        if (!eq)
        {
            fprintf(stderr, "dicegen: expected ENTRY=FILE, got %s\n", specs[i]);
            return 1;
        }
        DiceGen::STarEntry e;
        e.name.assign(specs[i], size_t(eq - specs[i]));
        if (!ReadWhole(eq + 1, e.data))
        {
            fprintf(stderr, "dicegen: cannot read %s\n", eq + 1);
            return 1;
        }
        entries.push_back(std::move(e));
    }
    std::vector<uint8_t> tar;
    std::string error;
    if (!DiceGen::WriteTar(entries, tar, &error))
    {
        fprintf(stderr, "dicegen: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWhole(out, tar))
    {
        fprintf(stderr, "dicegen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && strcmp(argv[1], "assets") == 0)
    {
        return RunAssets(argv[2]);
    }
    if (argc >= 3 && strcmp(argv[1], "tar") == 0)
    {
        // With no specs the count is 0, and the package is just the closing zero blocks.
        return RunTar(argv[2], argc - 3, argv + 3);
    }
    fprintf(stderr, "usage: dicegen assets ROOT | dicegen tar OUT.tar ENTRY=FILE...\n");
    return 2;
}
