// The floor for start-up: a process that links the same physics, database
// and JSON libraries as the strova command and touches each once, so the
// loader maps them all.
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>

int main() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    sqlite3* db = nullptr;
    const bool open = sqlite3_open(":memory:", &db) == SQLITE_OK;
    sqlite3_close(db);
    const auto doc = nlohmann::json::parse(R"({"frames": 1})");
    std::printf("%d %d\n", open ? 1 : 0, doc["frames"].get<int>());
    return 0;
}
