#pragma once
// Factories that exist once per concrete factory type.
//   class CoinFactory : public GenericFactory<Coin*, int, CoinFactory> {
//   public:
//       Coin* Build(int value) override;
//   };
//   Coin* c = CoinFactory::Create(5);
#include <memory>

namespace Strova {

template <class T, class H>
class IFactory {
public:
    virtual ~IFactory() = default;
    virtual T Build(H payload) = 0;
};

// TFactory is the concrete factory itself (it derives from this base with
// the same three arguments and has a default constructor).
template <class TReturn, class TPayload, class TFactory>
class GenericFactory : public IFactory<TReturn, TPayload> {
public:
    // Made on first use and kept for the run; like the rest of the
    // framework's state it is meant for the main thread (no lock).
    static IFactory<TReturn, TPayload>& Instance() {
        if (!_instance) _instance = std::make_unique<TFactory>();
        return *_instance;
    }
    static TReturn Create(TPayload payload) { return Instance().Build(payload); }
    TReturn Build(TPayload payload) override = 0;

protected:
    GenericFactory() = default;

private:
    static inline std::unique_ptr<IFactory<TReturn, TPayload>> _instance;
};

}  // namespace Strova
