#pragma once
// The renderer's GPU state, shared by its source files in engine/render and by nothing else.
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/Object.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace Engine {

GLuint UploadTexture(int width, int height, const void* rgba);

struct Renderer::Gl {
    GLuint lit = 0, litShadowed = 0, flat = 0, world = 0, depth = 0, post = 0;
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    MeshBuffers meshes[6];
    GLuint vao2d = 0, vbo2d = 0;
    GLuint vao3d = 0, vbo3d = 0;
    // White with a soft round edge in alpha: what a particle looks like.
    GLuint particle = 0;

    // Of `lit` and of `litShadowed`.
    struct LitUniforms {
        GLuint program;
        GLint mvp, model, color, unlit, lightDir, lightColor, ambient;
        GLint lightViewProj, shadowMap, shadowStrength, normalOffset;
    } litUniforms[2]{};
    GLint depthMvp = -1;
    struct PostUniforms {
        GLint scene, filter, exposure, contrast, saturation, vignette, vignetteColor, smoothness, aspect;
    } postUniforms{};
    // An empty vertex array: the screen-filling triangle of the finishing pass is made from the
    // vertex index alone.
    GLuint vaoEmpty = 0;

    // The light's view of the scene: depth only, compared in the lookup.
    static constexpr int kShadowSize = 768;
    GLuint shadowFbo = 0, shadowMap = 0;

    // What the screen cameras draw into when a finishing pass follows, at the drawable's size.
    struct Offscreen {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    } screen;
    Offscreen& ScreenTarget(int width, int height);
    struct WorldUniforms {
        GLint viewProj, useTex, tex;
    } worldUniforms{};

    std::map<std::tuple<std::string, int, TextLines>, TextureInfo> text;
    std::unordered_map<std::string, TextureInfo> images;
    std::map<int, TTF_Font*> fonts;
    bool ttfReady = false;
    // Looked up at the first label; a missing font is reported once and text is left out.
    std::string fontFile;
    bool fontLooked = false;

    // The offscreen buffer behind one render texture.
    struct Target {
        Ref<RenderTexture> texture;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, depthBits = 0;
    };
    std::unordered_map<const RenderTexture*, Target> targets;

    Gl() = default;
    Gl(const Gl&) = delete;
    Gl& operator=(const Gl&) = delete;
    ~Gl();
    void Init();
    TTF_Font* Font(int size);
    // The buffer for the texture, (re)made when missing, stale or resized.
    Target& TargetFor(const RenderTexture& texture);
    // Frees the buffers of render textures that no longer exist.
    void DropDeadTargets();

private:
    static void Free(Target& t);
};

}  // namespace Engine
