/*
 * Checks a rendered frame against a reference PNG and reports a match flag, difference counts and
 * a message. ImageFromGLRows turns rows read from GL into an image, which CompareWithGolden then
 * takes down one of three paths: rewrite the reference on request, save a candidate when there is
 * none, or compare pixel by pixel. References live in the source tree, while candidates, failing
 * frames and difference pictures go to the build tree. File errors end up in messages or are
 * ignored, not thrown.
 */
#include "tests/render/golden_image.h"

#include "tests/support/gl_context.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{

// Creates one level at a time because mkdir does not make parents. Its result is ignored, since an
// existing folder also counts as a failure.
std::string GoldenDir()
{
    std::string dir = std::string(V3D_SOURCE_DIR) + "/tests/golden/render/";
    mkdir((std::string(V3D_SOURCE_DIR) + "/tests/golden").c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string OutputDir()
{
    std::string dir = std::string(V3D_BINARY_DIR) + "/test-render/";
    mkdir(dir.c_str(), 0755);
    return dir;
}

// A name with a folder ("ui/images/shapes.png") is taken below tests/golden itself.
std::string ReferencePath(const std::string& name)
{
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
    {
        return GoldenDir() + name;
    }
    std::string path = std::string(V3D_SOURCE_DIR) + "/tests/golden";
    size_t from = 0;
    // For "ui/images/shapes.png" the last slash is at 9: the first round adds "/ui" and moves to
    // 3, the second adds "/images" and moves to 10, which ends the loop. The find cannot fail, as
    // a slash always lies at or after from.
    while (from < slash)
    {
        const size_t next = name.find('/', from);
        path += "/" + name.substr(from, next - from);
        mkdir(path.c_str(), 0755);
        from = next + 1;
    }
    return path + "/" + name.substr(slash + 1);
}

} // namespace

namespace
{

bool ReadImage(const std::string& path, SImageRGBA& image)
{
    return ReadPNG(path, image.m_vPixel, image.m_nWidth, image.m_nHeight);
}

bool WriteImage(const std::string& path, const SImageRGBA& image)
{
    return WritePNG(path, image.m_vPixel.data(), image.m_nWidth, image.m_nHeight);
}

} // namespace

// GL delivers the bottom row first, so rows are copied in reverse: with height 3, output row 0
// comes from input row 2. The input must be tightly packed RGBA, width * height * 4 bytes.
SImageRGBA ImageFromGLRows(const uint8_t* rows, int width, int height)
{
    SImageRGBA image;
    image.m_nWidth = width;
    image.m_nHeight = height;
    image.m_vPixel.resize(static_cast<size_t>(width) * height * 4);
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
    {
        memcpy(image.m_vPixel.data() + stride * y, rows + stride * (height - 1 - y), stride);
    }
    return image;
}

SGoldenResult CompareWithGolden(const SImageRGBA& actual, const std::string& name, int tolerance, double outlierShare)
{
    SGoldenResult result;
    std::string reference = ReferencePath(name);
    std::string flat = name;
    // "ui/images/shapes.png" becomes "ui_images_shapes.png", so the actual and diff files need no
    // subfolders.
    for (char& c : flat)
    {
        c = c == '/' ? '_' : c;
    }
    const char* update = getenv("V3D_UPDATE_GOLDEN");
    // Only the exact value "1" counts. This path returns before any comparison, leaving m_bMatch
    // at its initial value.
    if (update && strcmp(update, "1") == 0)
    {
        bool written = WriteImage(reference, actual);
        result.m_strMessage = written ? "reference " + reference + " rewritten from this frame: look at it, then commit it"
                                      : "reference " + reference + " could not be written";
        return result;
    }
    SImageRGBA golden;
    if (!ReadImage(reference, golden))
    {
        // Never into the source tree on its own: a reference nobody looked at would pass the next run.
        std::string candidate = OutputDir() + "new_" + name;
        bool written = WriteImage(candidate, actual);
        result.m_strMessage = "no reference " + reference +
                              (written ? "; this frame is in " + candidate + " (look at it, copy it there and commit it)"
                                       : "; this frame could not be written either");
        return result;
    }
    // The loop below uses one index for both images, so unequal sizes could read past the end of
    // the reference.
    if (golden.m_nWidth != actual.m_nWidth || golden.m_nHeight != actual.m_nHeight)
    {
        result.m_strMessage = "size differs from " + reference;
        WriteImage(OutputDir() + "actual_" + flat, actual);
        return result;
    }
    SImageRGBA diff = actual;
    size_t pixels = static_cast<size_t>(actual.m_nWidth) * actual.m_nHeight;
    for (size_t i = 0; i < pixels; ++i)
    {
        // A pixel is judged by its worst channel and counted once: differences of 1, 0, 12 and 3
        // give 12, which is bad at tolerance 10.
        int worst = 0;
        for (int c = 0; c < 4; ++c)
        {
            int d = abs(static_cast<int>(actual.m_vPixel[i * 4 + c]) - static_cast<int>(golden.m_vPixel[i * 4 + c]));
            worst = d > worst ? d : worst;
        }
        if (worst > result.m_nMaxDiff)
        {
            result.m_nMaxDiff = worst;
        }
        if (worst > tolerance)
        {
            ++result.m_nBadPixels;
        }
        // Enlarged eight times to be visible, so 12 shows as 96. The clamp comes before the cast,
        // as 32 * 8 = 256 would otherwise wrap to black.
        uint8_t shown = static_cast<uint8_t>(worst * 8 > 255 ? 255 : worst * 8);
        diff.m_vPixel[i * 4 + 0] = shown;
        diff.m_vPixel[i * 4 + 1] = shown;
        diff.m_vPixel[i * 4 + 2] = shown;
        diff.m_vPixel[i * 4 + 3] = 255;
    }
    // The allowance is rounded down: 307200 pixels at a share of 0.001 allow 307 bad ones, and a
    // share of 0 allows none.
    result.m_bMatch = result.m_nBadPixels <= static_cast<int>(pixels * outlierShare);
    if (!result.m_bMatch)
    {
        WriteImage(OutputDir() + "actual_" + flat, actual);
        WriteImage(OutputDir() + "diff_" + flat, diff);
        result.m_strMessage = std::to_string(result.m_nBadPixels) + " pixels differ by more than " +
                              std::to_string(tolerance) + " (max " + std::to_string(result.m_nMaxDiff) +
                              "); actual and diff written to " + OutputDir();
    }
    return result;
}
