// Which OpenGL renderers the real device takes for software ones, and so presents around.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_device.h"

TEST(SdlPresent, OnlyOpenGlDrawnByTheProcessorCountsAsSoftware) {
    const struct {
        const char* gl_renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        // Real GPUs, some of which name LLVM for their shader compiler.
        {"AMD Radeon RX 6800 (navi21, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3080/PCIe/SSE2", false},
        // Virtual GPUs that hand the drawing to the host's.
        {"virgl (NVIDIA GeForce RTX 3080/PCIe/SSE2)", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareGlRenderer(c.gl_renderer), c.software)
            << (c.gl_renderer ? c.gl_renderer : "(none)");
}

// The screen's path is chosen before any renderer exists: an X server without direct rendering
// has only an OpenGL drawn by the processor, so none is started there.
TEST(SdlPresent, ThePathIsChosenFromTheDisplayWithoutAskingOpenGl) {
    const struct {
        const char* display;
        ScreenFactsSeen facts;
        ScreenPath path;
    } cases[] = {
        {"Xvfb, Xvnc, a virtual machine without 3D", {false, true, false}, ScreenPath::kSoftware},
        {"Xorg or Xwayland with a GPU (DRI3, DRI2, NV-GLX)",
         {false, true, true},
         ScreenPath::kOpenGlUnlessSoftware},
        {"Wayland without X", {false, false, false}, ScreenPath::kOpenGlUnlessSoftware},
        {"a render driver named, on Xvfb", {true, true, false}, ScreenPath::kAsCreated},
        {"a render driver named, with a GPU", {true, true, true}, ScreenPath::kAsCreated},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseScreenPath(c.facts), c.path) << c.display;
}
