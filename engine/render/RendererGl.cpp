/*
 * Holds the OpenGL side of the renderer: the GLSL sources, the helpers that turn them into
 * programs, and the GPU objects the drawing passes share. Init runs first, with a GL context
 * current, and builds what has a fixed shape: programs, uniform locations, shadow map, primitive
 * meshes and vertex layouts. Fonts, render-texture targets and the screen-sized buffer are made on
 * first request and then served from caches held in Gl. The destructor releases both groups, so
 * the context must still be current when it runs.
 */
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/render/FontFile.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// Compiled twice: with SHADOWS for meshes that receive shadows, and without, so that the others
// (and every mesh when the light casts none) pay nothing for them.
const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
#ifdef SHADOWS
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec4 vShadow;
#endif
void main() {
    vNormal = mat3(uModel) * aNormal;
#ifdef SHADOWS
    // Looked up a little off the surface, so that a surface does not shadow itself.
    vec3 world = (uModel * vec4(aPos, 1.0)).xyz + normalize(vNormal) * uNormalOffset;
    vShadow = uLightViewProj * vec4(world, 1.0);
#endif
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

// A shadow takes away part of the light's direct light, never the ambient light; the compared
// lookup is filtered over four texels, which softens the edge.
const char* kLitFragment = R"(in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
out vec4 fragColor;
#ifdef SHADOWS
in vec4 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
float Visibility() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadowMap, p);
}
#endif
void main() {
    if (uUnlit == 1) { fragColor = uColor; return; }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    diffuse *= 1.0 - uShadowStrength * (1.0 - Visibility());
#endif
    fragColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
})";

// The light's depth pass: only depth is written.
const char* kDepthVertex = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); })";

// OpenGL ES links no program without a fragment shader, so an empty one completes the pair; the
// depth value itself comes from the rasterizer.
const char* kDepthFragment = R"(void main() {})";

// The finishing pass: one triangle over the whole screen, made from the vertex index.
const char* kPostVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kPostFragment = R"(in vec2 vUv;
uniform sampler2D uScene;
uniform vec3 uFilter;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform float uSmoothness;
uniform vec2 uAspect;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb * uFilter * exp2(uExposure);
    c = (c - 0.5) * uContrast + 0.5;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(grey), c, uSaturation);
    // A round vignette whatever the screen's shape: 1 reaches the nearer screen edge.
    float r = length((vUv - 0.5) * 2.0 * uAspect);
    float edge = smoothstep(1.0 - uSmoothness, 1.0 + uSmoothness * 0.6, r);
    c = mix(c, uVignetteColor, uVignette * edge);
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
})";

// Positions come in pixels with the origin at the bottom left. On an 800 by 600 screen (0, 0) maps
// to clip corner (-1, -1) and (400, 300) to the centre. The untransformed pixel position is passed
// on too, since the rounded corners are measured in pixels.
const char* k2DVertex = R"(layout(location = 0) in vec2 aPos;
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
const char* k2DFragment = R"(in vec2 vUv;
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

// Unlit, tinted, optionally textured triangles given in world space.
const char* kWorldVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// The cut-off lies below one 8-bit alpha step (1/255, about 0.004). A discarded fragment leaves
// depth as well as colour untouched, so the empty corners of a texture cannot hide what is drawn
// behind them later.
const char* kWorldFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTex == 1) c *= texture(uTex, vUv);
    if (c.a <= 0.002) discard;
    fragColor = c;
})";

// One shader source serves desktop GL 3.3 and OpenGL ES 3.0 (phones): only the first lines differ.
const char* VersionLines() {
    // The #version line has to come first in a shader. ES fragment shaders have no default
    // precision for float, so the ES variant must declare one. The query asks the current context.
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Joins version, defines and source into one shader, in that order: #version must lead, and the
// defines must precede the #ifdef lines that test them. A non-empty defines string has to end in a
// newline, or it would run into the first line of the source. Throws with the driver's log on
// failure, so a returned name is a compiled shader.
GLuint Compile(GLenum type, const char* src, const char* defines) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {VersionLines(), defines, src};
    glShaderSource(s, 3, parts, nullptr);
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

// Both stages get the same defines, because an output such as vShadow has to exist on both sides
// for the program to link.
GLuint Program(const char* vs, const char* fs, const char* defines = "") {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines), f = Compile(GL_FRAGMENT_SHADER, fs, defines);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so this only marks them; the driver frees them together with
    // the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("renderer: shader program failed to link");
    return p;
}

// Builds a white square texture whose alpha forms a disc. Up to radius 0.55 t is 1 and alpha 255;
// at 0.775 t is 0.5 and alpha about half; from radius 1 outwards it is 0.
GLuint SoftDisc(int size) {
    // Colour stays white even where alpha is 0, so linear filtering brings no dark fringe in at
    // the rim and a tint multiplies cleanly.
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at texel centres keeps the disc symmetric: with size 64, x = 0 gives -0.984
            // and x = 63 gives +0.984.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Solid in the middle, fading out over the outer part of the radius.
            float t = std::clamp((1.0f - r) / 0.45f, 0.0f, 1.0f);
            px[static_cast<size_t>((y * size + x) * 4 + 3)] =
                static_cast<uint8_t>(std::lround(255 * t * t * (3 - 2 * t)));
        }
    return UploadTexture(size, size, px.data());
}

}  // namespace

// Creates an RGBA8 texture that the caller owns and must delete. A null rgba allocates storage
// with undefined contents, which is how the render targets use it. The new texture stays bound to
// the active unit on return.
GLuint UploadTexture(int w, int h, const void* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // There is a single mip level, and the default minifying filter expects a full chain; without
    // this line the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// The glDelete calls ignore the name 0, so objects that were not made, such as the depth buffer of
// a target without depth, need no test here.
Renderer::Gl::~Gl() {
    for (auto& [k, t] : text) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : images) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : targets) Free(t);
    glDeleteTextures(1, &particle);
    for (auto& m : meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &vbo2d);
    glDeleteVertexArrays(1, &vao2d);
    glDeleteBuffers(1, &vbo3d);
    glDeleteVertexArrays(1, &vao3d);
    glDeleteProgram(lit);
    glDeleteProgram(litShadowed);
    glDeleteProgram(flat);
    glDeleteProgram(world);
    glDeleteProgram(depth);
    glDeleteProgram(post);
    glDeleteVertexArrays(1, &vaoEmpty);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &screen.fbo);
    glDeleteTextures(1, &screen.color);
    glDeleteRenderbuffers(1, &screen.depth);
    // Fonts have to be closed before TTF_Quit. The cache also holds null entries for sizes that
    // could not be opened, hence the test.
    for (auto& [size, f] : fonts)
        if (f) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
}

// Program throws when a shader does not build, which ends Init before the later objects exist. On
// a normal return program 0, framebuffer 0 and vertex array 0 are bound.
void Renderer::Gl::Init() {
    lit = Program(kLitVertex, kLitFragment);
    litShadowed = Program(kLitVertex, kLitFragment, "#define SHADOWS\n");
    flat = Program(k2DVertex, k2DFragment);
    world = Program(kWorldVertex, kWorldFragment);
    depth = Program(kDepthVertex, kDepthFragment);
    post = Program(kPostVertex, kPostFragment);
    auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    GLuint programs[2] = {lit, litShadowed};
    for (int i = 0; i < 2; ++i) {
        GLuint p = programs[i];
        // The values are positional and must follow the order of the struct's fields. The plain
        // variant has no shadow uniforms, so their locations come back as -1, which glUniform
        // calls silently ignore; the same list can therefore fill both entries. Index 0 is the
        // plain program, index 1 the shadowed one.
        litUniforms[i] = {p,
                          at(p, "uMvp"),
                          at(p, "uModel"),
                          at(p, "uColor"),
                          at(p, "uUnlit"),
                          at(p, "uLightDir"),
                          at(p, "uLightColor"),
                          at(p, "uAmbient"),
                          at(p, "uLightViewProj"),
                          at(p, "uShadowMap"),
                          at(p, "uShadowStrength"),
                          at(p, "uNormalOffset")};
    }
    depthMvp = at(depth, "uMvp");
    postUniforms = {at(post, "uScene"),         at(post, "uFilter"),     at(post, "uExposure"),
                    at(post, "uContrast"),      at(post, "uSaturation"), at(post, "uVignette"),
                    at(post, "uVignetteColor"), at(post, "uSmoothness"), at(post, "uAspect")};
    // The finishing triangle reads no vertex attributes, but a core profile context still refuses
    // to draw without a vertex array bound.
    glGenVertexArrays(1, &vaoEmpty);
    // The shadow map sits on its own unit, clear of the textures the other passes bind on unit 0.
    glUseProgram(litShadowed);
    // A sampler's unit is stored in the program and glUniform writes to the program in use, so
    // setting it once here lasts.
    glUniform1i(litUniforms[1].shadowMap, 1);
    glUseProgram(post);
    glUniform1i(postUniforms.scene, 0);
    glUseProgram(0);

    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs compare mode. The lookup then returns how much of the filtered
    // footprint passes "reference <= stored": a point at depth 0.4 behind a stored 0.3 fails and
    // counts as shadowed. Linear filtering blends these results, not the depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, desktop GL would otherwise report the framebuffer as incomplete.
    // The plural call is used because ES lacks glDrawBuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "renderer: the shadow map cannot be drawn into; no shadows\n");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    worldUniforms = {glGetUniformLocation(world, "uViewProj"), glGetUniformLocation(world, "uUseTex"),
                     glGetUniformLocation(world, "uTex")};
    // The enum value doubles as the index into meshes, so drawing code finds a primitive's buffers
    // by its type.
    for (int i = 0; i < 6; ++i) {
        const MeshData& d = Primitive(static_cast<PrimitiveType>(i));
        auto& m = meshes[i];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, d.vertices.size() * sizeof(Vertex), d.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        // The element buffer binding is recorded in the bound vertex array, so m.vao must still be
        // bound here. The vertex buffer is recorded later, by each glVertexAttribPointer call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        // The 4 is the size of one index in bytes, so the index type has to stay 32 bits wide.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * 4, d.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        // Counts indices, three per triangle, not vertices.
        m.count = static_cast<GLsizei>(d.indices.size());
    }
    // Only the layout is fixed here; no storage is allocated yet. The attribute pointers remember
    // the buffer's name, so data uploaded to vbo2d later is picked up without repeating this
    // setup. The locations must match those in k2DVertex.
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
    // Same arrangement as for 2D, except that the position has three floats; it pairs with
    // kWorldVertex.
    glGenVertexArrays(1, &vao3d);
    glBindVertexArray(vao3d);
    glGenBuffers(1, &vbo3d);
    glBindBuffer(GL_ARRAY_BUFFER, vbo3d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          (void*)offsetof(WorldVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, color));
    // Unbound so that a later element buffer binding does not end up recorded in vao3d.
    glBindVertexArray(0);
    particle = SoftDisc(64);
    // A failure here is not fatal: Font then returns null for every size.
    ttfReady = TTF_Init() == 0;
}

// Returns the font for a size, or null when text cannot be drawn, which callers have to handle.
// The cache keeps ownership, so the result must not be closed by the caller.
TTF_Font* Renderer::Gl::Font(int size) {
    if (!ttfReady) return nullptr;
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    // The search runs once even if it finds nothing, so neither the lookup nor its message repeats
    // for each new size.
    if (!fontLooked) {
        fontLooked = true;
        fontFile = FindFontFile();
        if (fontFile.empty())
            std::fprintf(stderr,
                         "thumbduel: no font found (DejaVu Sans, Debian package fonts-dejavu-core); "
                         "text is not drawn\n");
    }
    TTF_Font* f = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), size);
    // The cache is empty only on the first attempt, as failures are stored too; a file that cannot
    // be opened is thus reported once rather than for each size.
    if (!f && !fontFile.empty() && fonts.empty())
        std::fprintf(stderr, "thumbduel: cannot open the font %s: %s\n", fontFile.c_str(), TTF_GetError());
    // Null is stored as well, so a failed size is not tried again on the next call.
    fonts[size] = f;
    return f;
}

// Zeroing the names makes a second call harmless and lets TargetFor see from fbo that there is
// nothing to reuse.
void Renderer::Gl::Free(Target& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
}

// Finds or builds the framebuffer behind a render texture, and rebuilds it when the size or depth
// setting has changed. A 5000 by 0 texture gets a 4096 by 1 buffer.
Renderer::Gl::Target& Renderer::Gl::TargetFor(const RenderTexture& texture) {
    // Sizes beyond what a phone's GPU allows are cut down rather than failing.
    int w = std::clamp(texture.width, 1, 4096), h = std::clamp(texture.height, 1, 4096);
    // A negative depth counts as 0, meaning no depth buffer at all.
    int depthBits = std::max(texture.depth, 0);
    // The first request inserts an empty entry under the texture's address, which the test below
    // then finds unusable.
    Target& t = targets[&texture];
    // A texture made where a destroyed one used to live gets a buffer of its own.
    bool same = t.texture.Get() == &texture;
    // The clamped sizes are compared, so an oversized texture matches its cut-down buffer next
    // time instead of being rebuilt at each call.
    if (same && t.fbo && t.width == w && t.height == h && t.depthBits == depthBits) return t;
    Free(t);
    t.texture = const_cast<RenderTexture*>(&texture);
    t.width = w;
    t.height = h;
    t.depthBits = depthBits;
    // A rebuild can happen while another framebuffer is being drawn into, so the current binding
    // is saved and put back at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.color = UploadTexture(w, h, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depthBits > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // Up to 16 bits gives a 16-bit buffer; anything above, such as 24 or 32, gives 24 bits.
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "renderer: render texture '%s' (%dx%d) cannot be drawn into\n",
                     texture.Name().c_str(), w, h);
    // Shown before any camera has drawn into it, it is empty rather than leftover memory.
    glClearColor(0, 0, 0, 0);
    // The clear colour is context state and remains transparent black, so a pass that wants
    // another one sets it itself.
    glClear(GL_COLOR_BUFFER_BIT | (depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return t;
}

// Returns the single buffer the scene is drawn into before the finishing pass, rebuilt only when
// the size changes. Sizes are passed on unclamped, so both must be positive. The contents of a
// fresh buffer are undefined until something clears or draws into it.
Renderer::Gl::Offscreen& Renderer::Gl::ScreenTarget(int width, int height) {
    Offscreen& t = screen;
    if (t.fbo && t.width == width && t.height == height) return t;
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.color = UploadTexture(width, height, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "renderer: the finishing pass's buffer (%dx%d) cannot be drawn into\n", width,
                     height);
    // Unlike TargetFor, this binds framebuffer 0 after a rebuild rather than the previous one,
    // while a reused buffer leaves the binding alone. The caller therefore has to bind the result
    // itself in either case.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
}

// Releases the buffers of render textures that no longer exist; otherwise they would hold GPU
// memory until the address was reused or the renderer went away.
void Renderer::Gl::DropDeadTargets() {
    for (auto it = targets.begin(); it != targets.end();) {
        if (!it->second.texture) {
            // Erasing the entry does not delete its GL objects, so they are freed while their
            // names are still known. The loop goes on from the iterator erase returns, because the
            // old one is no longer valid.
            Free(it->second);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
