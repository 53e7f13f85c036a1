#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

ENGINE_REGISTER_SERVICE(Renderer, 900);

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    if (uUnlit == 1) { fragColor = uColor; return; }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
})";

const char* k2DVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vPixel;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPixel = aPos;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// Rounded rectangles are cut by a signed distance to the rectangle with per-corner radii.
const char* k2DFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vPixel;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uRounded;
uniform vec4 uRadii;   // bottom-left, bottom-right, top-right, top-left
uniform vec2 uRectSize;
uniform vec2 uRectOrigin;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTex == 1) c *= texture(uTex, vUv);
    if (uRounded == 1) {
        vec2 p = vPixel - uRectOrigin - uRectSize * 0.5;
        vec2 h = uRectSize * 0.5;
        float r = p.x < 0.0 ? (p.y < 0.0 ? uRadii.x : uRadii.w) : (p.y < 0.0 ? uRadii.y : uRadii.z);
        r = min(r, min(h.x, h.y));
        vec2 q = abs(p) - h + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
})";

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("renderer: shader failed to compile: ") + log);
    }
    return s;
}

GLuint Program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("renderer: shader program failed to link");
    return p;
}

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

struct Renderer::Gl {
    GLuint lit = 0, flat = 0;
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    MeshBuffers meshes[6];
    GLuint vao2d = 0, vbo2d = 0;
    std::map<std::pair<std::string, int>, TextureInfo> text;
    std::unordered_map<std::string, TextureInfo> images;
    std::map<int, TTF_Font*> fonts;
    bool ttfReady = false;

    ~Gl() {
        for (auto& [k, t] : text) glDeleteTextures(1, &t.id);
        for (auto& [k, t] : images) glDeleteTextures(1, &t.id);
        for (auto& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.vao);
        }
        glDeleteBuffers(1, &vbo2d);
        glDeleteVertexArrays(1, &vao2d);
        glDeleteProgram(lit);
        glDeleteProgram(flat);
        for (auto& [size, f] : fonts) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    void Init() {
        lit = Program(kLitVertex, kLitFragment);
        flat = Program(k2DVertex, k2DFragment);
        for (int i = 0; i < 6; ++i) {
            const MeshData& d = Primitive(static_cast<PrimitiveType>(i));
            auto& m = meshes[i];
            glGenVertexArrays(1, &m.vao);
            glBindVertexArray(m.vao);
            glGenBuffers(1, &m.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, d.vertices.size() * sizeof(Vertex), d.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &m.ebo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * 4, d.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
            m.count = static_cast<GLsizei>(d.indices.size());
        }
        glGenVertexArrays(1, &vao2d);
        glBindVertexArray(vao2d);
        glGenBuffers(1, &vbo2d);
        glBindBuffer(GL_ARRAY_BUFFER, vbo2d);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, color));
        glBindVertexArray(0);
        ttfReady = TTF_Init() == 0;
    }

    TTF_Font* Font(int size) {
        if (!ttfReady) return nullptr;
        auto it = fonts.find(size);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(kFontPath, size);
        if (!f) std::fprintf(stderr, "renderer: cannot open font %s: %s\n", kFontPath, TTF_GetError());
        fonts[size] = f;
        return f;
    }
};

Renderer::Renderer(Application& app) : app_(app) {
    if (app.IsHeadless()) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    width_ = app.ScreenWidth();
    height_ = app.ScreenHeight();
    window_ = SDL_CreateWindow("Thumb Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        throw std::runtime_error(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    }
    SDL_GL_SetSwapInterval(1);
    gl_ = std::make_unique<Gl>();
    gl_->Init();
}

Renderer::~Renderer() {
    if (!window_) return;
    gl_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Renderer::PollEvents() {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            app_.Quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            app_.SetScreenSize(e.window.data1, e.window.data2);
        }
        app_.GetInput().HandleSdlEvent(e);
    }
}

int Renderer::AddOverlay(Overlay overlay, int order) {
    int id = nextOverlay_++;
    overlays_.push_back({id, order, std::move(overlay)});
    std::stable_sort(overlays_.begin(), overlays_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays_, [&](auto& o) { return o.id == id; });
}

void Renderer::Render() {
    if (!window_) return;
    DrawFrame();
    SDL_GL_SwapWindow(window_);
}

void Renderer::DrawFrame() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    glViewport(0, 0, width_, height_);
    if (app_.HasActiveScene()) DrawScene(app_.ActiveScene());
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto overlays = overlays_;
    for (auto& o : overlays) o.draw(*this);
}

void Renderer::DrawScene(Scene& scene) {
    // Cameras that draw into render textures are left out until textures live on the GPU.
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::AllCameras())
        if (c->IsActiveAndEnabled() && !c->targetTexture) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Vector3 lightDir{0.3f, -1, 0.5f};
    Color lightColor = Color::White(), ambient{0.35f, 0.35f, 0.4f, 1};
    if (Light* light = scene.FindFirst<Light>()) {
        lightDir = light->GetTransform().Forward();
        lightColor = light->color * light->intensity;
        ambient = light->ambient;
    }
    lightDir = lightDir.Normalized();
    auto renderers = scene.FindAll<MeshRenderer>();
    for (Camera* cam : cameras) {
        if (cam->clearFlags != CameraClearFlags::Nothing) {
            Color clear = cam->backgroundColor;
            glClearColor(clear.r, clear.g, clear.b, 1);
            glClear(cam->clearFlags == CameraClearFlags::Depth ? GL_DEPTH_BUFFER_BIT
                                                                 : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(gl_->lit);
        glUniform3f(glGetUniformLocation(gl_->lit, "uLightDir"), lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(glGetUniformLocation(gl_->lit, "uLightColor"), lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(glGetUniformLocation(gl_->lit, "uAmbient"), ambient.r, ambient.g, ambient.b);
        GLint mvpLoc = glGetUniformLocation(gl_->lit, "uMvp"), modelLoc = glGetUniformLocation(gl_->lit, "uModel");
        GLint colorLoc = glGetUniformLocation(gl_->lit, "uColor"), unlitLoc = glGetUniformLocation(gl_->lit, "uUnlit");
        Matrix4x4 viewProj = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
        for (MeshRenderer* r : renderers) {
            if (!r->Enabled() || !cam->SeesLayer(r->GameObject().Layer())) continue;
            const Transform& t = r->GetTransform();
            Matrix4x4 model = Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
            Matrix4x4 mvp = viewProj * model;
            glUniformMatrix4fv(mvpLoc, 1, GL_FALSE, mvp.m);
            glUniformMatrix4fv(modelLoc, 1, GL_FALSE, model.m);
            glUniform4f(colorLoc, r->color.r, r->color.g, r->color.b, r->color.a);
            glUniform1i(unlitLoc, r->unlit ? 1 : 0);
            auto& m = gl_->meshes[static_cast<int>(r->mesh)];
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        }
    }
    glBindVertexArray(0);
}

void Renderer::DrawTriangles2D(const std::vector<Vertex2D>& vertices, unsigned texture, bool roundedMask,
                               Vector4 radii, Vector2 rectSize, Vector2 rectOrigin) {
    if (!window_ || vertices.empty()) return;
    glUseProgram(gl_->flat);
    // Interface coordinates are screen pixels; the drawable may be larger on high-density screens.
    glUniform2f(glGetUniformLocation(gl_->flat, "uScreen"), float(app_.ScreenWidth()), float(app_.ScreenHeight()));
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

namespace {
GLuint Upload(int w, int h, const void* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}
}  // namespace

TextureInfo Renderer::TextTexture(const std::string& text, int pixelSize) {
    if (!window_ || text.empty()) return {};
    auto key = std::make_pair(text, pixelSize);
    if (auto it = gl_->text.find(key); it != gl_->text.end()) return it->second;
    TTF_Font* font = gl_->Font(std::max(4, pixelSize));
    if (!font) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return {};
    // Surfaces run top to bottom; our textures are sampled bottom to top.
    std::vector<uint8_t> flipped(rgba->w * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&flipped[(rgba->h - 1 - y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    rgba->w * 4);
    TextureInfo info{Upload(rgba->w, rgba->h, flipped.data()), rgba->w, rgba->h};
    SDL_FreeSurface(rgba);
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
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(key.c_str(), &w, &h, &n, 4);
    TextureInfo info;
    if (px) {
        info = {Upload(w, h, px), w, h};
        stbi_image_free(px);
    } else {
        std::fprintf(stderr, "renderer: cannot read image %s\n", key.c_str());
    }
    gl_->images[key] = info;
    return info;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    if (!window_) {
        if (error) *error = "no window: screenshots need a display or SDL_VIDEODRIVER=offscreen";
        return false;
    }
    // The back buffer is undefined after a swap, so the frame is drawn again before reading.
    DrawFrame();
    std::vector<uint8_t> px(width_ * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    stbi_flip_vertically_on_write(1);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    if (!stbi_write_png(file.string().c_str(), width_, height_, 4, px.data(), width_ * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace Engine
