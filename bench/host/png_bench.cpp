// The screenshot's PNG write: the host's writer against libpng's simplified writer with its
// defaults (what the host used before), on the same 540 x 960 frame (the rendered dice table
// stretched to the window size) written to the same folder. File sizes are printed after
// the ratio, so the saving is not bought with a much larger file.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/gl_view.h"
#include "bench/support/ratio_reporter.h"

namespace
{

// Both writers get this size, and Frame() fills it as tightly packed RGBA rows: 540 * 960 * 4 =
// 2,073,600 bytes.
const int kWidth = 540;
const int kHeight = 960;

// Builds the frame on the first call and hands out the same buffer afterwards; a non-empty vector
// marks it as done. Both benchmarks call it before their timed loop, so decoding and stretching
// stay out of the numbers.
const std::vector<uint8_t>& Frame()
{
    static std::vector<uint8_t> frame;
    if (!frame.empty())
    {
        return frame;
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    const std::string path = std::string(V3D_SOURCE_DIR) + "/tests/golden/data/dice_table.png";
    std::vector<uint8_t> source;
    if (png_image_begin_read_from_file(&image, path.c_str()))
    {
        // The format has to be set between the two read calls: PNG_IMAGE_SIZE depends on it, and
        // libpng converts the pixels to it while finishing the read.
        image.format = PNG_FORMAT_RGBA;
        source.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, source.data(), 0, nullptr))
        {
            // An empty source is the signal for the generated pattern below, so a failed decode
            // drops its partly filled buffer.
            source.clear();
        }
    }
    frame.resize(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            uint8_t* out = &frame[(size_t(y) * kWidth + x) * 4];
            if (source.empty())
            {
                // The pattern wraps at 256 through the cast: x = 300 gives red 44.
                out[0] = uint8_t(x);
                out[1] = uint8_t(y);
                out[2] = uint8_t(x ^ y);
            }
            else
            {
                // Nearest-neighbour stretch with the division rounding down. For a source 270
                // wide, x = 539 reads column 269, so the index stays below the source width.
                const int sx = int(image.width) * x / kWidth;
                const int sy = int(image.height) * y / kHeight;
                memcpy(out, &source[(size_t(sy) * image.width + sx) * 4], 3);
            }
            out[3] = 255;
        }
    }
    return frame;
}

std::string OutPath(const char* name)
{
    return std::string(V3D_BINARY_DIR) + "/bench/" + name;
}

void BM_ScreenshotPNG_Host(benchmark::State& state)
{
    const std::vector<uint8_t>& frame = Frame();
    const std::string path = OutPath("screenshot_host.png");
    for (auto _ : state)
    {
        // Each pass overwrites the same file, so its size can still be read after the runs.
        benchmark::DoNotOptimize(Host::SavePNG(path, frame.data(), kWidth, kHeight));
    }
}
BENCHMARK(BM_ScreenshotPNG_Host)->Unit(benchmark::kMillisecond);

void BM_ScreenshotPNG_LibpngDefaults(benchmark::State& state)
{
    const std::vector<uint8_t>& frame = Frame();
    const std::string path = OutPath("screenshot_default.png");
    for (auto _ : state)
    {
        png_image image;
        memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGBA;
        // The zero stride tells libpng that the rows follow each other without padding, as Frame()
        // lays them out.
        benchmark::DoNotOptimize(png_image_write_to_file(&image, path.c_str(), 0, frame.data(), 0, nullptr));
    }
}
BENCHMARK(BM_ScreenshotPNG_LibpngDefaults)->Unit(benchmark::kMillisecond);

long FileSize(const std::string& path)
{
    struct stat st = {};
    // A size of -1 means the file could not be examined, for example when a filter skipped the
    // benchmark that writes it.
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    InitBenchmarks(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    reporter.PrintRatio("screenshot PNG 540x960, host / libpng defaults", "BM_ScreenshotPNG_Host",
                        "BM_ScreenshotPNG_LibpngDefaults");
    printf("file size: host %ld bytes, libpng defaults %ld bytes\n", FileSize(OutPath("screenshot_host.png")),
           FileSize(OutPath("screenshot_default.png")));
    benchmark::Shutdown();
    return 0;
}
