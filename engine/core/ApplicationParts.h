#pragma once
#include <string>
#include <vector>

namespace Engine {

class Scene;
class SceneObject;

// What the application needs of its assets to run scenes: the build list and the objects of a
// scene file. The asset database provides it, so that the application never reads data itself.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // The scene files of the build list, in order; empty when the project has none.
    virtual std::vector<std::string> BuildList() = 0;
    // Reads a scene file and builds its objects into `scene` without attaching them. All or
    // nothing: on bad data nothing stays staged and the error is thrown.
    virtual std::vector<SceneObject*> StageScene(Scene& scene, const std::string& path) = 0;
};

// The pieces of an application that the areas above core make: the asset database and the
// stores. The application keeps them by these names only; the area that makes a piece says its
// type with a PieceType specialisation next to its class, so that the accessors compile where
// that type is known.
enum class Piece { Assets, Stores, Save, Settings, Count };
template <Piece P>
struct PieceType;

}  // namespace Engine
