/*
 * Registers the folder component and its one field under the name `_forceToClose`.
 */
#include "src/utilities/HierarchyFolder.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_COMPONENT(Zub::Utilities::HierarchyFolder, Engine::Behaviour)
    .Field("_forceToClose", &Zub::Utilities::HierarchyFolder::_forceToClose);
