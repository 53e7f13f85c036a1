// The renderer's view of the scene through each camera: meshes and face masks, then the
// see-through pass of sprites, particles, lines and what the world sources add.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/BlendShapeMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/FaceFeatures.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/RendererGl.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {

namespace {

// Not every program that links the renderer links the animation layer, so a mask's weights are
// read from its member directly rather than through its out-of-line accessors.
struct WeightsKey {};
// Declared here at namespace scope so that MaskWeights can call it; its body comes from the
// instantiation of WeightsAccess below.
std::vector<float> BlendShapeMesh::*WeightsMember(WeightsKey);
template <std::vector<float> BlendShapeMesh::*Member>
struct WeightsAccess {
    // Each instantiation defines this function, which returns the member pointer given as the
    // template argument. Only one may exist, or the function would be defined twice.
    friend std::vector<float> BlendShapeMesh::*WeightsMember(WeightsKey) { return Member; }
};
// Access checks do not apply to names in an explicit instantiation, so the member can be named
// here even where ordinary code may not.
template struct WeightsAccess<&BlendShapeMesh::weights_>;

const std::vector<float>& MaskWeights(const BlendShapeMesh& mask) {
    return mask.*WeightsMember(WeightsKey{});
}

constexpr Color kFeatureColor{0.09f, 0.06f, 0.06f, 1};
// Features float this far (in the mesh's own units) off its surface, clear of the flat facets
// the sphere is built from.
constexpr float kFeatureLift = 0.008f;

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Ignores case: "Particles/Additive" matches, "Lit" does not. The cast to unsigned char matters
// because tolower is undefined for negative values.
bool NamesAdditive(std::string_view shader) {
    std::string lower(shader);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("additive") != std::string::npos;
}

Matrix4x4 ModelMatrix(const Transform& t) {
    return Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
}

// Two triangles over four corners given bottom-left, top-left, top-right, bottom-right.
void PushQuad(std::vector<WorldVertex>& out, const Vector3 (&p)[4], const Vector2 (&uv)[4], Color c) {
    // The corners 0-1-2 and 0-2-3 share the diagonal from bottom left to top right.
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({p[i], uv[i], c});
}

// Appends the features of one mask as world-space triangles. A mask without a pose, or whose mesh
// gives no surface point, adds nothing.
void AddFace(std::vector<WorldVertex>& out, const BlendShapeMesh& mask) {
    std::optional<FacePose> pose = FacePoseFor(mask.blendShapes, MaskWeights(mask));
    if (!pose) return;
    Vector3 probe, normal;
    // Tries one point before the loop, which then uses its points without testing each result.
    if (!FaceSurfacePoint(mask.mesh, {}, probe, normal)) return;
    Matrix4x4 model = ModelMatrix(mask.GetTransform());
    Color c = kFeatureColor;
    // The features fade together with the mask they sit on.
    c.a = mask.color.a;
    for (Vector2 p : FaceFeatureTriangles(*pose)) {
        Vector3 point;
        FaceSurfacePoint(mask.mesh, p, point, normal);
        // The lift is applied in the mesh's own space, before the model matrix, so it scales with
        // the object.
        out.push_back({model.MultiplyPoint3x4(point + normal * kFeatureLift), {}, c});
    }
}

WorldBatch SpriteBatch(const SpriteRenderer& s, unsigned texture) {
    WorldBatch b;
    auto corners = s.WorldCorners();
    Vector3 p[4] = {corners[0], corners[1], corners[2], corners[3]};
    // Flipping swaps the texture coordinates and leaves the corners alone: with flipX, u runs from
    // 1 on the left to 0 on the right.
    float u0 = s.flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = s.flipY ? 1.0f : 0.0f, v1 = 1 - v0;
    Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    PushQuad(b.triangles, p, uv, s.color);
    b.texture = texture;
    b.sortingOrder = s.sortingOrder;
    b.anchor = s.GetTransform().Position();
    return b;
}

// Builds one batch for the whole system, a camera-facing square per particle. The batch is sorted
// among the others by the system's own position, so the order between its particles has to be
// settled here.
WorldBatch ParticleBatch(const ParticleSystem& system, const Camera& camera, unsigned disc) {
    WorldBatch b;
    const Material* material = system.material.Get();
    Color tint = material ? material->color : Color::White();
    b.additive = material && NamesAdditive(material->shader);
    b.texture = disc;
    b.anchor = system.GetTransform().Position();
    const Transform& view = camera.GetTransform();
    Vector3 eye = view.Position(), forward = view.Forward(), right = view.Right(), up = view.Up();
    struct Placed {
        Vector3 position;
        float depth;
        const Particle* particle;
    };
    std::vector<Placed> placed;
    placed.reserve(system.Particles().size());
    for (const Particle& p : system.Particles()) {
        Vector3 at = system.WorldPosition(p);
        // Depth is the distance along the view direction, not the straight distance to the eye,
        // the same measure that DrawWorldBatches uses. The pointers stay valid because the system
        // is not changed while the batch is built.
        placed.push_back({at, Vector3::Dot(at - eye, forward), &p});
    }
    // Farthest first, so that nearer particles blend over those behind them.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& c) { return a.depth > c.depth; });
    static const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Placed& p : placed) {
        float h = p.particle->size * 0.5f;
        if (h <= 0) continue;
        // The camera's right and up axes span the square, which keeps it facing the view however
        // the system is turned.
        Vector3 r = right * h, u = up * h;
        Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
        PushQuad(b.triangles, corners, uv, Tint(tint, p.particle->color));
    }
    return b;
}

// Turns the line into a ribbon in three steps: measure the distance along it, place a left and a
// right edge vertex at each point, then join neighbouring pairs with two triangles. Fewer than two
// points give an empty batch, which SeeThroughBatches drops.
WorldBatch LineBatch(const LineRenderer& line, const Camera& camera) {
    WorldBatch b;
    std::vector<Vector3> points = line.WorldPositions();
    bool closed = line.loop && points.size() >= 3;
    // Repeating the first point closes the loop, so three points A, B, C become A, B, C, A and n
    // is 4.
    if (closed) points.push_back(points.front());
    size_t n = points.size();
    if (n < 2) return b;
    const Material* material = line.material.Get();
    Color tint = material ? material->color : Color::White();
    b.additive = material && NamesAdditive(material->shader);
    std::vector<float> along(n, 0);
    // Running length up to each point. Segments of 1 and 3 units give 0, 1, 4, and so t = 0, 0.25,
    // 1 below.
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    float total = along.back();
    Vector3 centre;
    for (const Vector3& p : points) centre += p;
    // The average of the points stands for the whole line when batches are sorted by distance.
    b.anchor = centre / static_cast<float>(n);

    const Transform& view = camera.GetTransform();
    Vector3 eye = view.Position(), forward = view.Forward();
    // The neighbours of a point; a closed line runs on past its ends.
    auto previous = [&](size_t i) -> const Vector3* {
        if (i > 0) return &points[i - 1];
        // The last point repeats the first, so the one before the start is at n - 2. For A, B, C,
        // A that is C, and the one after the end is B at index 1.
        return closed ? &points[n - 2] : nullptr;
    };
    auto next = [&](size_t i) -> const Vector3* {
        if (i + 1 < n) return &points[i + 1];
        return closed ? &points[1] : nullptr;
    };
    std::vector<WorldVertex> rail;  // left and right edge, point by point
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = points[i];
        const Vector3 *before = previous(i), *after = next(i);
        Vector3 in = before ? (p - *before).Normalized() : Vector3{};
        Vector3 out = after ? (*after - p).Normalized() : Vector3{};
        // The direction halfway between the incoming and outgoing segments, so both meet along the
        // same edge.
        Vector3 tangent = (in + out).Normalized();
        // When the line doubles straight back, the two directions cancel out; the outgoing one, or
        // the incoming one at an open end, takes over.
        if (tangent.SqrMagnitude() < 1e-12f) tangent = out.SqrMagnitude() > 0 ? out : in;
        // An orthographic camera sees every point along the same direction; a perspective one
        // needs the direction from each point to the eye.
        Vector3 toEye = camera.orthographic ? -forward : (eye - p).Normalized();
        Vector3 side = Vector3::Cross(tangent, toEye).Normalized();
        // A corner widens so that both segments keep their width through it, within reason.
        float bend = Vector3::Dot(tangent, out.SqrMagnitude() > 0 ? out : in);
        // With all points in one place there is no length to divide by, so t goes by index
        // instead.
        float t = total > 0 ? along[i] / total : float(i) / float(n - 1);
        // bend is the cosine of half the turning angle. A right-angled corner gives about 0.71 and
        // a ribbon about 1.41 times as wide there; the floor of 0.5 limits sharper turns to twice
        // the width.
        float half = line.WidthAt(t) * 0.5f / std::max(bend, 0.5f);
        Color c = Tint(tint, line.ColorAt(t));
        rail.push_back({p - side * half, {t, 0}, c});
        rail.push_back({p + side * half, {t, 1}, c});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Point i owns the vertices 2i and 2i + 1, so each segment takes its own pair and the next
        // one, giving 6 * (n - 1) vertices in all.
        const WorldVertex &a = rail[2 * i], &bl = rail[2 * i + 1], &c = rail[2 * i + 3], &d = rail[2 * i + 2];
        for (const WorldVertex* v : {&a, &bl, &c, &a, &c, &d}) b.triangles.push_back(*v);
    }
    return b;
}

}  // namespace

// What one frame draws, gathered once by DrawScene and then read by each camera's passes. The
// light values given here are those used when the scene has no Light, which also means no shadows.
struct Renderer::SceneContents {
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleSystem*> particles;
    std::vector<LineRenderer*> lines;
    Vector3 lightDir{0.3f, -1, 0.5f};
    Color lightColor = Color::White(), ambient{0.35f, 0.35f, 0.4f, 1};
    bool shadows = false;
    float shadowStrength = 0;
    // The frame's shadow map: the light's view and projection, and how wide one of its texels is
    // in the world.
    struct ShadowView {
        bool on = false;
        Matrix4x4 viewProj;
        float texelWorld = 0;
    };
    // Mutable because DrawShadowMap fills it in while the rest of the contents is passed as const.
    mutable ShadowView shadow;
};

namespace {
template <class T>
std::vector<T*> EnabledIn(const Scene& scene) {
    std::vector<T*> out = scene.FindAll<T>();
    std::erase_if(out, [](const T* t) { return !t->Enabled(); });
    return out;
}
}  // namespace

// Draws every active camera for one frame. The order matters: gather the scene, make the shadow
// map, fill the render textures, then draw the screen cameras and the finishing pass over them.
void Renderer::DrawScene(Scene& scene) {
    SceneContents contents;
    contents.meshes = EnabledIn<MeshRenderer>(scene);
    contents.sprites = EnabledIn<SpriteRenderer>(scene);
    contents.particles = EnabledIn<ParticleSystem>(scene);
    contents.lines = EnabledIn<LineRenderer>(scene);
    if (Light* light = scene.FindFirst<Light>()) {
        contents.lightDir = light->GetTransform().Forward();
        contents.lightColor = light->color * light->intensity;
        contents.ambient = light->ambient;
        // A strength of zero or less would darken nothing, so the whole shadow pass is skipped.
        contents.shadows = light->shadows && light->IsActiveAndEnabled() && light->shadowStrength > 0;
        contents.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    }
    // DrawShadowMap compares a component of this vector with a fixed limit, which needs unit
    // length.
    contents.lightDir = contents.lightDir.Normalized();

    std::vector<Camera*> toTextures, toScreen;
    for (Camera* c : Camera::AllCameras()) {
        if (!c->IsActiveAndEnabled()) continue;
        (c->targetTexture ? toTextures : toScreen).push_back(c);
    }
    auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
    // Cameras of equal depth keep the order in which AllCameras lists them.
    std::stable_sort(toTextures.begin(), toTextures.end(), byDepth);
    std::stable_sort(toScreen.begin(), toScreen.end(), byDepth);

    // One shadow map for the frame, before the cameras draw: fitted to what the screen shows, since
    // effect cameras filming far away would spread it thin.
    int seenLayers = 0;
    // Only layers that some screen camera shows count towards the fit. Without a screen camera the
    // texture cameras decide instead.
    for (Camera* c : toScreen.empty() ? toTextures : toScreen) seenLayers |= c->cullingMask;
    // The result is also kept in contents.shadow, where DrawMeshes looks for it. The call leaves
    // the shadow framebuffer and viewport set, so each target below binds its own.
    DrawShadowMap(contents, seenLayers);

    // Textures first, so that whatever shows them on the screen shows this frame's picture.
    for (Camera* cam : toTextures) {
        Gl::Target& target = gl_->TargetFor(*cam->targetTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.width, target.height);
        DrawCamera(contents, *cam, true);
    }
    // The last enabled finishing pass of the scene decides it for the whole picture.
    const PostProcessLayer* layer = nullptr;
    for (const PostProcessLayer* l : scene.FindAll<PostProcessLayer>())
        if (l->Enabled()) layer = l;
    // With a finishing pass the cameras draw into an offscreen target, which DrawPost then reads
    // while writing to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, layer ? gl_->ScreenTarget(width_, height_).fbo : 0);
    glViewport(0, 0, width_, height_);
    // Cameras that clear only depth (or nothing) must not show the last frame's leftovers.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* cam : toScreen) DrawCamera(contents, *cam, false);
    if (layer) DrawPost(*layer);
    glBindVertexArray(0);
}

// Runs the offscreen picture through the grading shader into the window. It must follow the last
// screen camera, and it replaces every pixel, hence no depth test and no blending.
void Renderer::DrawPost(const PostProcessLayer& l) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const auto& u = gl_->postUniforms;
    glUseProgram(gl_->post);
    glUniform3f(u.filter, l.colorFilter.r, l.colorFilter.g, l.colorFilter.b);
    glUniform1f(u.exposure, l.exposure);
    glUniform1f(u.contrast, l.contrast);
    glUniform1f(u.saturation, l.saturation);
    glUniform1f(u.vignette, std::clamp(l.vignette, 0.0f, 1.0f));
    glUniform3f(u.vignetteColor, l.vignetteColor.r, l.vignetteColor.g, l.vignetteColor.b);
    // The lower limit keeps a zero-width edge from reaching the shader.
    glUniform1f(u.smoothness, std::clamp(l.vignetteSmoothness, 0.001f, 1.0f));
    // Stretches the longer side so that the vignette stays round.
    const float w = float(std::max(width_, 1)), h = float(std::max(height_, 1));
    // A 1920 x 1080 frame gives (1.78, 1), an upright 1080 x 1920 one (1, 1.78), and a square one
    // (1, 1).
    glUniform2f(u.aspect, w > h ? w / h : 1.0f, h > w ? h / w : 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl_->screen.color);
    // No vertex buffer is filled for this draw, yet a core profile still requires a bound vertex
    // array.
    glBindVertexArray(gl_->vaoEmpty);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The target is drawn into again next frame, so it does not stay bound for sampling.
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
}

namespace {
// The eight corners of a mesh's bounds, in the space `toSpace` maps its model space into.
void BoundsCorners(const MeshData& mesh, const Matrix4x4& toSpace, Vector3 (&out)[8]) {
    const Vector3 lo = mesh.boundsMin, hi = mesh.boundsMax;
    // The three low bits of i choose the high or low side of x, y and z: i = 5 (binary 101) gives
    // high x, low y, high z.
    for (int i = 0; i < 8; ++i)
        out[i] = toSpace.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
}

// An axis-aligned box that starts inside out, so the first point added sets both ends. Until then
// lo.x exceeds hi.x, which is how Empty recognises it.
struct Box {
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void Add(Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bool Empty() const { return lo.x > hi.x; }
};
}  // namespace

// Fits an orthographic view along the light to the region where shadows can fall, then draws the
// casters' depth into the shadow map. Positions are measured in light space, where x and y cross
// the light's direction and z runs against it. Every early return leaves shadow.on false, so
// DrawMeshes uses the program without shadows.
bool Renderer::DrawShadowMap(const SceneContents& contents, int layers) {
    contents.shadow.on = false;
    if (!contents.shadows) return false;
    const Vector3 dir = contents.lightDir;
    // Looking along a direction needs an up vector that is not parallel to it. Within about 8
    // degrees of vertical, world up is replaced by world forward.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    // Light space looks down its -z, as the projections expect.
    const Matrix4x4 lightView =
        Matrix4x4::Scale({1, 1, -1}) *
        Matrix4x4::Inverse(Matrix4x4::TRS({}, Quaternion::LookRotation(dir, up), Vector3::One()));
    Box casters, receivers;
    std::vector<std::pair<const MeshRenderer*, Matrix4x4>> casting;
    for (const MeshRenderer* r : contents.meshes) {
        // Tests the bit of the object's layer: with layers = 5 (binary 101), layers 0 and 2 pass
        // and layer 1 does not. Unlit meshes take no part in shadows at all.
        if (r->unlit || (!r->castShadows && !r->receiveShadows) ||
            !((static_cast<unsigned>(layers) >> r->GameObject().Layer()) & 1u))
            continue;
        const Matrix4x4 model = ModelMatrix(r->GetTransform());
        Vector3 corners[8];
        BoundsCorners(Primitive(r->mesh), lightView * model, corners);
        for (const Vector3& c : corners) {
            // One mesh may count in both boxes. A mesh that only receives still shapes the fit but
            // is not drawn into the map.
            if (r->castShadows) casters.Add(c);
            if (r->receiveShadows) receivers.Add(c);
        }
        if (r->castShadows) casting.emplace_back(r, model);
    }
    if (casters.Empty() || receivers.Empty()) return false;
    // Shadows fall only where casters and receivers overlap as the light sees them.
    float left = std::max(casters.lo.x, receivers.lo.x), right = std::min(casters.hi.x, receivers.hi.x);
    // Casters spanning -2 to 3 over a floor spanning -50 to 50 need only -2 to 3, which spends the
    // map's texels where shadows can appear.
    float bottom = std::max(casters.lo.y, receivers.lo.y), top = std::min(casters.hi.y, receivers.hi.y);
    if (left >= right || bottom >= top) return false;
    // Two percent of the larger side plus a small constant keeps edges off the map's border: a
    // region 5 across gets 0.101 on each side.
    const float margin = 0.02f * std::max(right - left, top - bottom) + 1e-3f;
    left -= margin;
    right += margin;
    bottom -= margin;
    top += margin;
    // Depth runs along -z: the nearest caster to the farthest thing that may be shadowed.
    const float nearDepth = -casters.hi.z - margin;
    // With casters at z from -12 to -4 and receivers reaching down to -20, depth runs from 4 to
    // 20, widened by the margin at both ends.
    const float farDepth = -std::min(casters.lo.z, receivers.lo.z) + margin;
    contents.shadow.viewProj =
        Matrix4x4::Orthographic(left, right, bottom, top, nearDepth, farDepth) * lightView;
    // The longer side gives the coarser texels; DrawMeshes sizes its normal offset by this.
    contents.shadow.texelWorld = std::max(right - left, top - bottom) / Gl::kShadowSize;

    glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
    glViewport(0, 0, Gl::kShadowSize, Gl::kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clearing depth obeys the write mask, so writes must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushed back along the slope, so that lit surfaces stay clear of their own depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(gl_->depth);
    // Closed meshes give only their far side, turned away from the light: half the pixels to fill,
    // and their lit side never meets its own depth. Planes and quads have one side to give.
    glCullFace(GL_BACK);
    for (const auto& [r, model] : casting) {
        const Matrix4x4 mvp = contents.shadow.viewProj * model;
        glUniformMatrix4fv(gl_->depthMvp, 1, GL_FALSE, mvp.m);
        if (r->mesh == PrimitiveType::Plane || r->mesh == PrimitiveType::Quad) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        auto& m = gl_->meshes[static_cast<int>(r->mesh)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    // The camera passes draw without culling or offset, so both are switched off again.
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Set only once the map is complete.
    contents.shadow.on = true;
    return true;
}

// Draws one camera into the framebuffer and viewport the caller has bound. Meshes go first,
// because the see-through pass tests against the depth they leave.
void Renderer::DrawCamera(const SceneContents& contents, Camera& camera, bool toTexture) {
    if (camera.clearFlags != CameraClearFlags::Nothing) {
        Color clear = camera.backgroundColor;
        // On the screen alpha is forced to 1; a render texture keeps the camera's own alpha.
        glClearColor(clear.r, clear.g, clear.b, toTexture ? clear.a : 1);
        // Depth alone keeps the colours of earlier cameras and lets this one draw over them.
        glClear(camera.clearFlags == CameraClearFlags::Depth ? GL_DEPTH_BUFFER_BIT
                                                             : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha adds up as coverage, so a render texture's empty parts stay see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Matrix4x4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    DrawMeshes(contents, camera, viewProj);
    std::vector<WorldBatch> batches = SeeThroughBatches(contents, camera);
    DrawWorldBatches(batches, camera, viewProj);
    // The see-through pass turns depth writes off and may end on additive blending. Without this
    // reset the next camera's depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawMeshes(const SceneContents& contents, const Camera& camera, const Matrix4x4& viewProj) {
    const auto& shadow = contents.shadow;
    // Uniforms belong to a program, so the light is set on each one that may be used: index 0
    // without shadows, and index 1 with them when a map exists.
    for (int i = 0; i < (shadow.on ? 2 : 1); ++i) {
        const auto& u = gl_->litUniforms[i];
        glUseProgram(u.program);
        glUniform3f(u.lightDir, contents.lightDir.x, contents.lightDir.y, contents.lightDir.z);
        glUniform3f(u.lightColor, contents.lightColor.r, contents.lightColor.g, contents.lightColor.b);
        glUniform3f(u.ambient, contents.ambient.r, contents.ambient.g, contents.ambient.b);
    }
    if (shadow.on) {
        const auto& u = gl_->litUniforms[1];
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, shadow.viewProj.m);
        glUniform1f(u.shadowStrength, contents.shadowStrength);
        // One and a half shadow texels, in world units: a texel 0.01 wide gives 0.015.
        glUniform1f(u.normalOffset, shadow.texelWorld * 1.5f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl_->shadowMap);
        // The shadow map stays on unit 1; later texture binds expect unit 0 to be the active one.
        glActiveTexture(GL_TEXTURE0);
    }
    // Opaque meshes nearest first, so that the depth test turns away what they hide before it is
    // shaded; see-through ones after them in the scene's order, each blending over what came before.
    const Transform& view = camera.GetTransform();
    const Vector3 eye = view.Position(), forward = view.Forward();
    std::vector<std::pair<float, MeshRenderer*>> order;
    order.reserve(contents.meshes.size());
    for (MeshRenderer* r : contents.meshes) {
        if (!camera.SeesLayer(r->GameObject().Layer())) continue;
        // Infinity puts see-through meshes behind every opaque one, and the stable sort keeps
        // their order among themselves. A mesh with alpha 0.5 at depth 2 thus draws after an
        // opaque one at depth 40.
        const float depth = r->color.a < 1 ? std::numeric_limits<float>::infinity()
                                           : Vector3::Dot(r->GetTransform().Position() - eye, forward);
        order.emplace_back(depth, r);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WorldVertex> features;
    // Matches neither kind, so the first mesh always selects its program.
    int current = -1;
    for (const auto& [depth, r] : order) {
        // Meshes keep the scene's order (see-through ones blend over what came before), so the
        // program changes only where the kind of mesh does.
        const int kind = shadow.on && r->receiveShadows && !r->unlit ? 1 : 0;
        const auto& u = gl_->litUniforms[kind];
        // The uniforms below go to the program in use, so the switch has to come before them.
        if (kind != current) {
            glUseProgram(u.program);
            current = kind;
        }
        Matrix4x4 model = ModelMatrix(r->GetTransform());
        Matrix4x4 mvp = viewProj * model;
        glUniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, model.m);
        glUniform4f(u.color, r->color.r, r->color.g, r->color.b, r->color.a);
        glUniform1i(u.unlit, r->unlit ? 1 : 0);
        auto& m = gl_->meshes[static_cast<int>(r->mesh)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        // Features of all masks are collected and drawn in one call after the meshes.
        if (auto* mask = dynamic_cast<const BlendShapeMesh*>(r)) AddFace(features, *mask);
    }
    if (features.empty()) return;
    glUseProgram(gl_->world);
    glUniformMatrix4fv(gl_->worldUniforms.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform1i(gl_->worldUniforms.useTex, 0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A negative offset pulls the features towards the viewer in depth, on top of their lift off
    // the surface.
    glPolygonOffset(-1, -1);
    glBindVertexArray(gl_->vao3d);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo3d);
    glBufferData(GL_ARRAY_BUFFER, features.size() * sizeof(WorldVertex), features.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(features.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Collects this camera's see-through geometry, still unsorted. Built-in kinds are filtered by
// layer here, while world sources do that themselves with the camera they are given.
std::vector<WorldBatch> Renderer::SeeThroughBatches(const SceneContents& contents, const Camera& camera) {
    std::vector<WorldBatch> batches;
    for (SpriteRenderer* s : contents.sprites) {
        if (!s->sprite || !camera.SeesLayer(s->GameObject().Layer())) continue;
        unsigned texture = 0;
        // Without a picture the texture stays 0, which draws a plain rectangle. ImageTexture
        // caches, so asking every frame does not reload the file.
        if (!s->sprite->texture.empty()) texture = ImageTexture(app_.Assets().Resolve(s->sprite->texture)).id;
        batches.push_back(SpriteBatch(*s, texture));
    }
    for (ParticleSystem* p : contents.particles)
        if (p->ParticleCount() > 0 && camera.SeesLayer(p->GameObject().Layer()))
            batches.push_back(ParticleBatch(*p, camera, gl_->particle));
    for (LineRenderer* l : contents.lines)
        if (camera.SeesLayer(l->GameObject().Layer())) batches.push_back(LineBatch(*l, camera));
    // A copy: a source may remove itself while it runs.
    auto sources = worldSources_;
    for (auto& [id, source] : sources) source(*this, camera, batches);
    // Lines too short to draw and particles without size leave empty batches behind.
    std::erase_if(batches, [](const WorldBatch& b) { return b.triangles.empty(); });
    return batches;
}

// Sorts the batches, uploads all their vertices in one go, then draws each as a range of that
// buffer with its own texture and blending.
void Renderer::DrawWorldBatches(std::vector<WorldBatch>& batches, const Camera& camera,
                                const Matrix4x4& viewProj) {
    if (batches.empty()) return;
    const Transform& view = camera.GetTransform();
    Vector3 eye = view.Position(), forward = view.Forward();
    auto depth = [&](const WorldBatch& b) { return Vector3::Dot(b.anchor - eye, forward); };
    std::stable_sort(batches.begin(), batches.end(), [&](const WorldBatch& a, const WorldBatch& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Order 0 at depth 3, order 1 at depth 20 and order 0 at depth 10 draw as 10, 3, 20:
        // sorting order outranks distance.
        return depth(a) > depth(b);
    });
    std::vector<WorldVertex> all;
    std::vector<std::pair<GLint, GLsizei>> ranges;
    for (const WorldBatch& b : batches) {
        // Start and count of each batch, index for index with the sorted list: batches of 6 and 12
        // vertices give (0, 6) and (6, 12).
        ranges.emplace_back(static_cast<GLint>(all.size()), static_cast<GLsizei>(b.triangles.size()));
        all.insert(all.end(), b.triangles.begin(), b.triangles.end());
    }
    glUseProgram(gl_->world);
    glUniformMatrix4fv(gl_->worldUniforms.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform1i(gl_->worldUniforms.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gl_->vao3d);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo3d);
    glBufferData(GL_ARRAY_BUFFER, all.size() * sizeof(WorldVertex), all.data(), GL_STREAM_DRAW);
    // See-through things are hidden by the meshes in front of them but never hide each other.
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < batches.size(); ++i) {
        const WorldBatch& b = batches[i];
        if (b.additive) {
            // Adds the colour scaled by its alpha and leaves the target's alpha untouched, so a
            // glow does not make an empty render texture count as covered.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glUniform1i(gl_->worldUniforms.useTex, b.texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, ranges[i].first, ranges[i].second);
    }
    // A batch may show a render texture, which should not stay bound for sampling when a camera
    // draws into it again.
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Engine
