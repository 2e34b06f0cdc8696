#pragma once
// Publishes the blaster run's counts as run stats under the names given:
// items blasted, objects spawned, collectables collected and sold, and how
// many times the collector became full.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class SceneObject;
}

namespace Quexa {

class QXBlasItem;
class QXCollectable;
class QXCollector;

class QXBlasterStats : public Engine::Component {
public:
    void OnCreate() override;
    void OnDestroy() override;

    Engine::Ref<QXCollector> _collector;
    std::string _blastedStat = "blasted";
    std::string _spawnedStat = "spawned";
    std::string _collectedStat = "collected";
    std::string _soldStat = "sold";
    std::string _fullStat = "full";

private:
    void Blasted(QXBlasItem*) const;
    void Spawned(QXBlasItem*, Engine::SceneObject*) const;
    void Collected(QXCollectable*) const;
    void Sold(QXCollectable*) const;
    void Full() const;
};

}  // namespace Quexa
