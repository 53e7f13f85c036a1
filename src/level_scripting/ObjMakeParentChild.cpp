/*
 * Reparents an object after a wait and starts a particle effect, looking up all three references
 * when the wait ends.
 */
#include "src/level_scripting/ObjMakeParentChild.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ObjMakeParentChild::ParentChildHappen(float delay) {
    Scripting::AfterDelay(*this, delay, [this] {
        Engine::SceneObject* o = obj.Get();
        Engine::SceneObject* p = parent.Get();
        // Both ends are needed: with either one missing nothing is reparented, and the effect does
        // not play either.
        if (!o || !p) return;
        o->GetTransform().SetParent(&p->GetTransform(), true);
        if (Engine::ParticleSystem* fx = particle.Get()) fx->Play();
    });
}

ENGINE_REGISTER_COMPONENT(ObjMakeParentChild, Engine::Behaviour)
    .Field("obj", &ObjMakeParentChild::obj)
    .Field("parent", &ObjMakeParentChild::parent)
    .Field("particle", &ObjMakeParentChild::particle)
    .Operation("ParentChildHappen", &ObjMakeParentChild::ParentChildHappen);
