/*
 * Ties a transform, a list of owned components and two active flags into one object of the scene
 * tree. Component lookups scan the object's own list, and the searches through children and
 * parents repeat that scan while following the transform links, since the tree itself is held by
 * the transforms. The constructor is private, so making an object is left to the class and its
 * friends.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeList.h"

namespace Engine {

class Scene;

// A named object in a scene with one transform and an ordered list of components.
class SceneObject : public Object {
public:
    // Public although the constructor is private, because the scene holds its objects in
    // std::unique_ptr, whose deleter must reach it.
    ~SceneObject() override;

    // Dereferenced without a check, here and in GetScene: both pointers start out null and must be
    // set before either is called.
    Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const { return *scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    // Reports to the transform even when the layer stays the same, so setting a layer counts as a
    // transform change.
    void SetLayer(int layer) {
        layer_ = layer;
        transform_->NoteChange();
    }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    // Runs Awake and OnEnable at once when the object is active.
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        // Ownership passes to the overload above; the cast relies on it returning the very
        // component it was given.
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        // List order decides between several matches. A component being destroyed may still be in
        // the list but is passed over, so with a dying T ahead of a live one the live one is
        // returned.
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->IsBeingDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
        return out;
    }
    // Self first, then descendants depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch, not just for itself.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->Children())
            if (auto* t = child->GameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Self first, then ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        // Unlike the search downwards, an inactive object is only skipped here and the walk goes
        // on to its ancestors.
        for (const SceneObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy_)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const SceneObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy_)
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    SceneObject* ParentObject() const {
        return transform_->Parent() ? &transform_->Parent()->GameObject() : nullptr;
    }
    bool IsBeingDestroyed() const { return destroying_; }

private:
    friend class Scene;
    friend class Transform;
    SceneObject() = default;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->Children())
            child->GameObject().CollectInChildren(out, includeInactive);
    }
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true: a fresh object asks to be active but does not
    // count as active yet.
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool attached_ = false;  // part of the live scene (false while a load is being staged)
    size_t sceneIndex_ = 0;  // place in the scene's object list
};

template <class T>
T* Component::GetComponent() const {
    // Needs the complete SceneObject, hence its place after the class. The component must already
    // have an owner.
    return owner_->GetComponent<T>();
}

}  // namespace Engine
