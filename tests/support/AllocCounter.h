#pragma once
// Counts heap allocations made by the current thread. Every test program links
// the replacement operator new, so any test can assert that a code path
// allocates nothing:
//   Engine::Testing::AllocScope scope;  RunFrame();  EXPECT_EQ(scope.Count(), 0u);
#include <cstddef>

namespace Engine::Testing {

std::size_t ThreadAllocations();

class AllocScope {
public:
    AllocScope() : start_(ThreadAllocations()) {}
    std::size_t Count() const { return ThreadAllocations() - start_; }

private:
    std::size_t start_;
};

}  // namespace Engine::Testing
