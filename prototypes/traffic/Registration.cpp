/*
 * Registers each traffic component under a qualified name, with the member pointers of its fields
 * and the methods offered as operations. The strings are the names the registry knows these
 * members by: renaming a C++ member does not change them, and changing a string changes what the
 * data has to say. The calls chain per component, and Required() applies to the field named just
 * before it. A public member that is not listed, such as JBVehicle::_tween, gets no entry.
 */
#include "prototypes/traffic/Registration.h"

#include "engine/reflect/TypeRegistry.h"
#include "prototypes/traffic/JBCameraPan.h"
#include "prototypes/traffic/JBCarSpawener.h"
#include "prototypes/traffic/JBRoads.h"
#include "prototypes/traffic/JBTollbooth.h"
#include "prototypes/traffic/JBTrafficMonitor.h"
#include "prototypes/traffic/JBTrafficManager.h"
#include "prototypes/traffic/JBVehicle.h"

namespace Jamble {

void RegisterTypes(Engine::TypeRegistry& r) {
    r.Component<JBRoad>("Jamble::JBRoad").Field("_wayPoints", &JBRoad::_wayPoints);
    r.Component<JBRoadGroup>("Jamble::JBRoadGroup")
        .Field("_roads", &JBRoadGroup::_roads)
        .Field("_current", &JBRoadGroup::_current)
        .Operation("UpdateRoad", &JBRoadGroup::UpdateRoad);
    r.Component<JBRoadUpdater>("Jamble::JBRoadUpdater")
        .Field("_roadGroups", &JBRoadUpdater::_roadGroups)
        .Field("_current", &JBRoadUpdater::_current)
        .Operation("UpdateRoad", &JBRoadUpdater::UpdateRoad);
    r.Component<JBJunction>("Jamble::JBJunction")
        .Field("_size", &JBJunction::_size)
        .Field("_center", &JBJunction::_center)
        .Field("_layerMask", &JBJunction::_layerMask);
    // The two update operations are not interchangeable: UpdateRoad looks up the roads again and
    // raises the boost on each call, while UpdateTweens re-plans with the roads and the boost it
    // already has. _cars, _roadsWayPoints and _levelBoost are public but not registered, since the
    // manager fills them while it runs.
    r.Component<JBTrafficManager>("Jamble::JBTrafficManager")
        .Field("_speedBoost", &JBTrafficManager::_speedBoost)
        .Operation("AddCar", &JBTrafficManager::AddCar)
        .Operation("UpdateRoad", &JBTrafficManager::UpdateRoad)
        .Operation("UpdateTweens", &JBTrafficManager::UpdateTweens);
    // The car offers no operations, because its path and its manager are handed to it in C++ by
    // JBTrafficManager. Its three events are fields, so what happens on a pause, a run or a sale
    // can be wired in data.
    r.Component<JBVehicle>("Jamble::JBVehicle")
        .Field("_speed", &JBVehicle::_speed)
        .Field("_blockLayer", &JBVehicle::_blockLayer)
        .Field("_sensorHalfSize", &JBVehicle::_sensorHalfSize)
        .Field("_sensorCenter", &JBVehicle::_sensorCenter)
        .Field("_onPause", &JBVehicle::_onPause)
        .Field("_onRun", &JBVehicle::_onRun)
        .Field("_onSell", &JBVehicle::_onSell);
    // Spawn is overloaded, so each registration spells out the signature it means; the bare member
    // pointer would be ambiguous to the compiler. Both go by the same name and differ only in the
    // float parameter.
    r.Component<JBCarSpawener>("Jamble::JBCarSpawener")
        .Field("templates", &JBCarSpawener::templates)
        .Field("_carsLayer", &JBCarSpawener::_carsLayer)
        .Field("_initialDelay", &JBCarSpawener::_initialDelay)
        .Field("_spawnInterval", &JBCarSpawener::_spawnInterval)
        .Field("_onSpawn", &JBCarSpawener::_onSpawn)
        .Operation<void()>("Spawn", &JBCarSpawener::Spawn)
        .Operation<void(float)>("Spawn", &JBCarSpawener::Spawn);
    r.Component<JBTollbooth>("Jamble::JBTollbooth")
        .Field("_openTime", &JBTollbooth::_openTime)
        .Field("_openIntervals", &JBTollbooth::_openIntervals)
        .Field("_initialDelayRange", &JBTollbooth::_initialDelayRange)
        .Field("_onOpen", &JBTollbooth::_onOpen)
        .Field("_onClose", &JBTollbooth::_onClose)
        .Field("_level", &JBTollbooth::_level)
        .Operation("Open", &JBTollbooth::Open)
        .Operation("Upgrade", &JBTollbooth::Upgrade);
    r.Component<JBCameraPan>("Jamble::JBCameraPan")
        .Field("_touchInput", &JBCameraPan::_touchInput)
        .Required()
        .Field("_transform", &JBCameraPan::_transform)
        .Required()
        .Field("_sensibility", &JBCameraPan::_sensibility)
        .Field("_movementSpeed", &JBCameraPan::_movementSpeed);
    // Only _manager is required, which matches how the monitor uses its references: OnUpdate goes
    // through _manager unchecked, while Publish tests _tollbooth and _camera and skips their stats
    // when they are unset. CountSpawned and CountSold have to be bound to something, since the
    // monitor does not detect spawns or sales by itself.
    r.Component<JBTrafficMonitor>("Jamble::JBTrafficMonitor")
        .Field("_manager", &JBTrafficMonitor::_manager)
        .Required()
        .Field("_tollbooth", &JBTrafficMonitor::_tollbooth)
        .Field("_camera", &JBTrafficMonitor::_camera)
        .Field("_gridlockSeconds", &JBTrafficMonitor::_gridlockSeconds)
        .Field("_onSpawnedChanged", &JBTrafficMonitor::_onSpawnedChanged)
        .Field("_onSoldChanged", &JBTrafficMonitor::_onSoldChanged)
        .Field("_onGridlock", &JBTrafficMonitor::_onGridlock)
        .Operation("CountSpawned", &JBTrafficMonitor::CountSpawned)
        .Operation("CountSold", &JBTrafficMonitor::CountSold);
}

}  // namespace Jamble
