#pragma once
// Rendered frames against reference PNGs in tests/golden/render. A frame matches when every
// channel of every pixel is within the tolerance, allowing a small share of outliers (edge
// pixels where rasterisers may round differently). A failed comparison writes the actual frame
// and an amplified difference next to the build, for looking at. A missing reference fails the
// comparison every time; the frame is written next to the build as new_NAME for looking at.
// V3D_UPDATE_GOLDEN=1 rewrites the references in the source tree from the frames (and fails
// too, so that each rewritten one is looked at before it is committed).

#include <cstdint>
#include <string>
#include <vector>

struct SImageRGBA
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    // Rows top first, 4 bytes a pixel.
    std::vector<uint8_t> m_vPixel;
};

struct SGoldenResult
{
    bool m_bMatch = false;
    std::string m_strMessage;
    int m_nBadPixels = 0;
    int m_nMaxDiff = 0;
};


// Frame from glReadPixels rows (bottom row first) to top-first rows.
SImageRGBA ImageFromGLRows(const uint8_t* rows, int width, int height);

// name: the reference's file name without folder ("lit_textured.png").
SGoldenResult CompareWithGolden(const SImageRGBA& actual, const std::string& name, int tolerance = 8,
                                double outlierShare = 0.002);
