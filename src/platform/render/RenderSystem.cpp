/*
 * Draws one frame of the scene into a render device and saves a picture of it when asked. OnRender
 * picks or creates the device and passes it to RenderFrame, which lets each camera draw its sorted
 * renderers and then draws the overlays; WriteScreenshot reads the pixels back. The screenshot
 * request and the offscreen switch are file-level variables, so they can be set before a
 * RenderSystem exists. The constructor also installs the resource loaders that turn paths into
 * textures, sprites, fonts and materials.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/app/App.h"
#include "platform/app/Screen.h"
#include "platform/app/SdlWindow.h"
#include "platform/app/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Texture.h"
#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/SceneObject.h"

namespace lf::render {

namespace {
// An empty name means that no screenshot is wanted.
std::string g_shotFile;
// 0 leaves the writing to the destructor; a positive number is compared with the frame count in
// OnRender.
int g_shotFrame = 0;
bool g_shotWritten = false;
bool g_offscreen = false;

// A renderer and its object can be marked for destruction separately, so both are asked.
bool Drawable(const Renderer2D* r) {
    return r->IsActiveAndEnabled() && !r->IsDestroying() && !r->Object().IsDestroying();
}

// The creation sequence settles ties, so renderers of equal group and order keep the same stacking
// from frame to frame.
void SortRenderers(std::vector<Renderer2D*>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Renderer2D* a, const Renderer2D* b) {
        if (a->SortingGroup != b->SortingGroup) return a->SortingGroup < b->SortingGroup;
        if (a->SortingOrder != b->SortingOrder) return a->SortingOrder < b->SortingOrder;
        return a->Sequence() < b->Sequence();
    });
}
}  // namespace

RenderSystem::RenderSystem() {
    InstallResourceLoaders();
}
RenderSystem::~RenderSystem() {
    // Only a request for the last frame is served here, and only if something was drawn. The
    // device still exists at this point because members are destroyed after the destructor's body.
    if (!g_shotFile.empty() && g_shotFrame <= 0 && drewFrame_ && !g_shotWritten) WriteScreenshot();
}

RenderSystem& RenderSystem::Ensure() {
    if (auto* s = app::FrameSystems::Find<RenderSystem>()) return *s;
    // The cast relies on Add returning the very system it was given.
    return *static_cast<RenderSystem*>(app::FrameSystems::Add(std::make_shared<RenderSystem>()));
}

void RenderSystem::RequestScreenshot(const std::string& file, int frame) {
    g_shotFile = file;
    // A negative frame is treated as 0, the last frame drawn. Clearing the flag below lets a
    // second request in the same run be written too.
    g_shotFrame = std::max(0, frame);
    g_shotWritten = false;
}
void RenderSystem::SetOffscreenOutput(bool on) {
    g_offscreen = on;
}
bool RenderSystem::ScreenshotWritten() {
    return g_shotWritten;
}

bool RenderSystem::PresentsWindow() const {
    return device_ && device_->Kind() == BackendKind::Window;
}

void RenderSystem::RenderFrame(RenderDevice& device) {
    glm::ivec2 out = Camera::OutputSize();
    device.Resize(out.x, out.y);
    device.Clear(Color::Black());

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::AllCameras())
        if (c->IsActiveAndEnabled() && !c->IsDestroying()) cameras.push_back(c);
    // Cameras of equal depth keep their order from AllCameras, so which one draws on top does not
    // flicker.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });

    std::vector<Renderer2D*> list;
    for (Camera* cam : cameras) {
        int x, y, w, h;
        cam->OutputViewport(x, y, w, h);
        ClipRect clip{x, y, w, h};
        device.SetClip(&clip);
        // Clear wipes the whole output, so it is used only when the viewport covers all of it. A
        // smaller viewport is filled with a quad instead, which leaves the other cameras' pictures
        // alone.
        bool fullScreen = x == 0 && y == 0 && w == device.Width() && h == device.Height();
        if (cam->ClearFlags == CameraClearFlags::SolidColor && fullScreen) {
            device.Clear(cam->BackgroundColor.WithAlpha(1));
            device.SetClip(&clip);
        } else if (cam->ClearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam->BackgroundColor;
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            Vertex v[4] = {Vertex::Make(fx, fy, bg), Vertex::Make(fx + w, fy, bg),
                           Vertex::Make(fx + w, fy + h, bg), Vertex::Make(fx, fy + h, bg)};
            int idx[6] = {0, 1, 2, 0, 2, 3};
            Color opaque = bg.WithAlpha(1);
            // The quad is drawn with alpha blending, so a translucent background colour would let
            // earlier cameras show through. Full alpha makes it behave like a clear.
            for (auto& vv : v) vv.a = opaque.A8();
            device.DrawTriangles(nullptr, v, idx);
        }
        list.clear();
        for (Renderer2D* r : Renderer2D::All()) {
            if (r->ScreenSpaceOverlay || !Drawable(r)) continue;
            // A renderer with a target skips the layer mask and DrawsOnlyTargeted. If its target
            // is not among the cameras drawn this frame, it is not drawn at all; other cameras do
            // not take it over.
            if (r->HasTargetCamera()) {
                if (r->TargetCamera() != cam) continue;
            } else {
                if (cam->DrawsOnlyTargeted) continue;
                // The mask has 32 bits, and & 31 keeps the shift in range: layer 33 is tested as
                // bit 1.
                if (!(cam->CullingMask & (1u << (r->Object().Layer() & 31)))) continue;
            }
            list.push_back(r);
        }
        SortRenderers(list);
        DrawContext ctx;
        ctx.Device = &device;
        ctx.Cam = cam;
        ctx.PixelsPerUnit = cam->PixelsPerUnit();
        glm::vec3 p = cam->GetTransform().Position();
        ctx.CameraPos = {p.x, p.y};
        ctx.ViewportCentre = {x + w * 0.5f, y + h * 0.5f};
        for (Renderer2D* r : list) r->Draw(ctx);
    }
    // Overlays may cover the whole output, including parts outside every camera's viewport.
    device.SetClip(nullptr);

    list.clear();
    for (Renderer2D* r : Renderer2D::All())
        if (r->ScreenSpaceOverlay && Drawable(r)) list.push_back(r);
    if (!list.empty()) {
        SortRenderers(list);
        DrawContext ctx;
        ctx.Device = &device;
        ctx.PixelsPerUnit = 1;
        ctx.CameraPos = {0, 0};
        // With the camera at (0, 0) and one pixel per unit, this centre puts the origin at the
        // bottom-left: at height 600, ToOutput turns (10, 20) into (10, 580).
        ctx.ViewportCentre = {0, static_cast<float>(out.y)};
        for (Renderer2D* r : list) r->Draw(ctx);
    }
}

void RenderSystem::OnRender() {
    app::App* a = app::App::Current();
    // Running without an App counts as headless.
    bool headless = !a || a->IsHeadless();
    if (!headless && !device_) {
        // While there is no window yet, device_ stays empty and the next frame tries again.
        if (SDL_Window* w = app::CurrentSdlWindow()) device_ = RenderDevice::CreateForWindow(w, true);
    }
    if (headless && (!g_shotFile.empty() || g_offscreen)) {
        if (!device_ || device_->Kind() != BackendKind::Offscreen) {
            glm::ivec2 out = Camera::OutputSize();
            device_ = RenderDevice::CreateOffscreen(out.x, out.y);
        }
    }
    if (!device_) return;  // the none backend
    RenderFrame(*device_);
    drewFrame_ = true;
    // The frame must match exactly, so a request for one already past is not written. The picture
    // is taken before Present, while the window's pixels can still be read.
    if (!g_shotFile.empty() && g_shotFrame > 0 && !g_shotWritten &&
        Time::FrameCount() == static_cast<std::uint64_t>(g_shotFrame))
        WriteScreenshot();
    device_->Present();
}

void RenderSystem::WriteScreenshot() {
    if (!device_) return;
    g_shotWritten = device_->Kind() == BackendKind::Offscreen ? WindowPicture(*device_)->SavePng(g_shotFile)
                                                               : device_->SaveScreenshot(g_shotFile);
    if (g_shotWritten)
        SDL_Log("render: screenshot written to %s", g_shotFile.c_str());
    else
        SDL_Log("render: cannot write the screenshot %s", g_shotFile.c_str());
}

std::shared_ptr<Texture> RenderSystem::WindowPicture(RenderDevice& device) {
    std::shared_ptr<Texture> board = device.ReadPixels();
    const int ww = Screen::WindowWidth(), wh = Screen::WindowHeight();
    // A missing board or one that already fills the window is returned as it is, without a copy.
    if (!board || (board->Width() == ww && board->Height() == wh)) return board;
    // The board in the middle of the window, the bars around it (pictures have y down).
    auto window = std::make_shared<Texture>(ww, wh);
    const Color bars = RenderDevice::BarColor();
    std::vector<std::uint8_t>& out = window->MutablePixels();
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        out[i] = bars.R8();
        out[i + 1] = bars.G8();
        out[i + 2] = bars.B8();
        out[i + 3] = 255;
    }
    const ScreenRect b = Screen::Board();
    // Screen measures the board from the bottom, pictures from the top. With a window 600 high, a
    // board 400 high and b.Y = 50, top is 150.
    const int left = static_cast<int>(b.X), top = wh - static_cast<int>(b.Y) - board->Height();
    const std::vector<std::uint8_t>& in = board->Pixels();
    for (int y = 0; y < board->Height(); ++y) {
        const int wy = top + y;
        // Rows and columns that fall outside the window are skipped, which keeps the copy inside
        // the output buffer.
        if (wy < 0 || wy >= wh) continue;
        for (int x = 0; x < board->Width(); ++x) {
            const int wx = left + x;
            if (wx < 0 || wx >= ww) continue;
            const std::size_t from = (static_cast<std::size_t>(y) * board->Width() + x) * 4;
            const std::size_t to = (static_cast<std::size_t>(wy) * ww + wx) * 4;
            std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(from), 4, out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return window;
}

void InstallResourceLoaders() {
    ResourceRegistry::SetLoader<Texture>([](const std::string& path) -> std::shared_ptr<Texture> {
        auto file = ResourceRegistry::ResolveFile(path, ".png");
        if (!file || !std::filesystem::is_regular_file(*file)) return nullptr;
        return Texture::LoadFile(file->string());
    });
    ResourceRegistry::SetLoader<Sprite>([](const std::string& path) -> std::shared_ptr<Sprite> {
        // The full path is tried as a library name, then its last part, and only then an image
        // file. "UI/gear" therefore gives the drawn gear even if such an image exists.
        if (auto s = SpriteLibrary::Get(path)) return s;
        auto slash = path.rfind('/');
        if (slash != std::string::npos)
            if (auto s = SpriteLibrary::Get(path.substr(slash + 1))) return s;
        auto tex = ResourceRegistry::Find<Texture>(path);
        return tex ? Sprite::FromTexture(tex) : nullptr;
    });
    ResourceRegistry::SetLoader<Font>([](const std::string& path) -> std::shared_ptr<Font> {
        return Font::Default(path.find("Bold") != std::string::npos ||
                             path.find("bold") != std::string::npos);
    });
    ResourceRegistry::SetLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
        if (path.empty()) return nullptr;
        std::string shader = path.find("HsvUI") != std::string::npos ? "Custom/HsvUI" : "Sprites/Default";
        auto m = std::make_shared<Material>(shader, path);
        return m;
    });
    static bool sheetTried = false;
    if (!sheetTried) {
        // Set before the lookup, so a missing sheet is not searched for again on later calls.
        sheetTried = true;
        // This needs the texture loader set above. The texture's height as pixels per unit makes
        // each of the six frames one world unit tall.
        if (auto tex = ResourceRegistry::Find<Texture>("Images/icon_star"))
            SpriteLibrary::RegisterSheet("icon_star",
                                         SpriteLibrary::SliceRow(tex, 6, static_cast<float>(tex->Height())));
    }
}

}  // namespace lf::render
