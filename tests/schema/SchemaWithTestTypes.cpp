// strova schema with the test types registered too, so that the schema
// test can check tests/data as well as the games.
#include "apps/strova/Commands.h"
#include "tests/engine/io/FileTestTypes.h"

int main(int argc, char** argv) {
    FileTest::RegisterTypes(Engine::TypeRegistry::Global());
    return StrovaCli::RunSchema(StrovaCli::Args(argv + 1, argv + argc));
}
