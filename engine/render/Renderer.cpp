/*
 * Owns the window and its GL context, feeds window events to the application, and turns the active
 * scene plus the overlays into a frame. Render and SaveScreenshot share DrawFrame, which draws the
 * scene first and the overlays over it; only Render swaps the buffers. Text and pictures become
 * textures on first use and stay cached in gl_. A null window_ marks a headless run, and the
 * methods that touch SDL or GL check it first.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RendererGl.h"

namespace Engine {

ENGINE_REGISTER_SERVICE(Renderer);

Renderer::Renderer(Application& app) : app_(app) {
    if (app.IsHeadless()) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // The environment variable asks for OpenGL ES only when it is exactly "1". ES gets a 3.0
    // context, the desktop a 3.3 core one.
    const char* gles = std::getenv("THUMBDUEL_GLES");
    const bool es = app.Options().openGlEs || (gles && std::string(gles) == "1");
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    width_ = app.ScreenWidth();
    height_ = app.ScreenHeight();
    window_ = SDL_CreateWindow("Thumb Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    // The destructor does not run when a constructor throws, so the window is destroyed here by
    // hand.
    if (!context_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        throw std::runtime_error(std::string("cannot create an OpenGL ") + (es ? "ES 3.0" : "3.3") +
                                 " context: " + SDL_GetError());
    }
    SDL_GL_SetSwapInterval(1);
    // Creating the context also made it current, which the GL calls in Init depend on.
    gl_ = std::make_unique<Gl>();
    gl_->Init();
}

// Tears down in the reverse order of creation: gl_ goes while the context still exists, since GL
// objects can only be deleted through it.
Renderer::~Renderer() {
    if (!window_) return;
    gl_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Renderer::ApiVersion() const {
    if (!window_) return {};
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text ? text : "";
}

void Renderer::PollEvents() {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // A quit event still goes on to the hooks and the input below; only their own answers
            // decide who sees it.
            app_.Quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            app_.SetScreenSize(e.window.data1, e.window.data2);
        }
        bool taken = false;
        // The hook is called before taken is tested, so every hook sees the event even after one
        // has claimed it. Written as "taken || hook(e)", the first claim would silence the later
        // hooks.
        for (auto& [id, hook] : eventHooks_) taken = hook(e) || taken;
        if (!taken) app_.GetInput().HandleSdlEvent(e);
    }
}

// Ids count up from 1 and are not reused, so removing an old id cannot hit a newer hook.
int Renderer::AddEventHook(EventHook hook) {
    eventHooks_.emplace_back(nextEventHook_, std::move(hook));
    return nextEventHook_++;
}

void Renderer::RemoveEventHook(int id) {
    std::erase_if(eventHooks_, [&](auto& h) { return h.first == id; });
}

int Renderer::AddOverlay(Overlay overlay, int order) {
    int id = nextOverlay_++;
    overlays_.push_back({id, order, std::move(overlay)});
    // The stable sort keeps overlays of equal order as they were added: orders 0, 10, 0 draw as
    // first, third, second.
    std::stable_sort(overlays_.begin(), overlays_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays_, [&](auto& o) { return o.id == id; });
}

int Renderer::AddWorldSource(WorldSource source) {
    int id = nextWorldSource_++;
    worldSources_.emplace_back(id, std::move(source));
    return id;
}

void Renderer::RemoveWorldSource(int id) {
    std::erase_if(worldSources_, [&](auto& s) { return s.first == id; });
}

void Renderer::Render() {
    if (!window_) return;
    DrawFrame();
    SDL_GL_SwapWindow(window_);
}

// Draws a complete frame into the back buffer without showing it. The drawable size is read anew
// each time, as it can differ from the window's size on high-density screens.
void Renderer::DrawFrame() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    gl_->DropDeadTargets();
    if (app_.HasActiveScene()) {
        DrawScene(app_.ActiveScene());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Overlays start from a known state: the scene's depth must not hide them, and alpha blends
    // them over the picture.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Iterates over a copy, so an overlay may add or remove overlays, itself included, while it
    // draws.
    auto overlays = overlays_;
    for (auto& o : overlays) o.draw(*this);
}

void Renderer::DrawTriangles2D(const std::vector<Vertex2D>& vertices, unsigned texture, bool roundedMask,
                               Vector4 radii, Vector2 rectSize, Vector2 rectOrigin) {
    if (!window_ || vertices.empty()) return;
    glUseProgram(gl_->flat);
    // Interface coordinates are screen pixels; the drawable may be larger on high-density screens.
    glUniform2f(glGetUniformLocation(gl_->flat, "uScreen"), float(app_.ScreenWidth()),
                float(app_.ScreenHeight()));
    // Texture 0 selects the plain vertex colour.
    glUniform1i(glGetUniformLocation(gl_->flat, "uUseTex"), texture ? 1 : 0);
    glUniform1i(glGetUniformLocation(gl_->flat, "uRounded"), roundedMask ? 1 : 0);
    glUniform4f(glGetUniformLocation(gl_->flat, "uRadii"), radii.x, radii.y, radii.z, radii.w);
    glUniform2f(glGetUniformLocation(gl_->flat, "uRectSize"), rectSize.x, rectSize.y);
    glUniform2f(glGetUniformLocation(gl_->flat, "uRectOrigin"), rectOrigin.x, rectOrigin.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(gl_->flat, "uTex"), 0);
    glBindVertexArray(gl_->vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo2d);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex2D), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

// Looks the text up by content, size and alignment, and renders it only on a miss. Empty text or a
// failed step gives an empty TextureInfo, which is not cached, so the next call tries again.
TextureInfo Renderer::TextTexture(const std::string& text, int pixelSize, TextLines lines) {
    if (!window_ || text.empty()) return {};
    auto key = std::make_tuple(text, pixelSize, lines);
    if (auto it = gl_->text.find(key); it != gl_->text.end()) return it->second;
    TTF_Font* font = gl_->Font(std::max(4, pixelSize));
    if (!font) return {};
    // Fonts are shared by every text of their size: set the lines' alignment each time.
    TTF_SetFontWrappedAlign(font, lines == TextLines::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : lines == TextLines::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
    // White lets the vertex colour tint the text; a wrap width of 0 breaks lines only at newline
    // characters.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return {};
    // Surfaces run top to bottom; our textures are sampled bottom to top.
    std::vector<uint8_t> flipped(rgba->w * rgba->h * 4);
    // Rows are copied one at a time because the surface's pitch may be wider than w * 4 bytes.
    // With h = 3, source row 0 lands in row 2.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&flipped[(rgba->h - 1 - y) * rgba->w * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4);
    TextureInfo info{UploadTexture(rgba->w, rgba->h, flipped.data()), rgba->w, rgba->h};
    SDL_FreeSurface(rgba);
    // Bounds the cache: once it holds more than 512 texts, all of them are deleted before the new
    // one is stored. Ids handed out earlier are dead from then on.
    if (gl_->text.size() > 512) {
        for (auto& [k, t] : gl_->text) glDeleteTextures(1, &t.id);
        gl_->text.clear();
    }
    gl_->text[key] = info;
    return info;
}

TextureInfo Renderer::ImageTexture(const std::filesystem::path& file) {
    if (!window_) return {};
    std::string key = file.string();
    if (auto it = gl_->images.find(key); it != gl_->images.end()) return it->second;
    int w = 0, h = 0, n = 0;
    // stb's flip switches are process-wide; they go back to their defaults for other readers.
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels gives RGBA whatever the file holds, as UploadTexture expects.
    unsigned char* px = stbi_load(key.c_str(), &w, &h, &n, 4);
    stbi_set_flip_vertically_on_load(0);
    TextureInfo info;
    if (px) {
        info = {UploadTexture(w, h, px), w, h};
        stbi_image_free(px);
    } else {
        std::fprintf(stderr, "renderer: cannot read image %s\n", key.c_str());
    }
    // A failed load is cached too, with id 0, so a missing picture is reported once and not read
    // from disk every frame.
    gl_->images[key] = info;
    return info;
}

unsigned Renderer::RenderTextureId(const RenderTexture& texture) {
    if (!window_) return 0;
    return gl_->TargetFor(texture).color;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    if (!window_) {
        if (error) *error = "no window: screenshots need a display or SDL_VIDEODRIVER=offscreen";
        return false;
    }
    // The back buffer is undefined after a swap, so the frame is drawn again before reading.
    DrawFrame();
    // Sized after DrawFrame, which may just have updated width_ and height_.
    std::vector<uint8_t> px(width_ * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // GL returns the bottom row first while PNG starts at the top. The switch is process-wide, so
    // it is put back after the write.
    stbi_flip_vertically_on_write(1);
    bool written = stbi_write_png(file.string().c_str(), width_, height_, 4, px.data(), width_ * 4);
    stbi_flip_vertically_on_write(0);
    if (!written) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace Engine
