#include "EncoderPage.h"

#include <utility>

namespace {

EncoderPageFactory& Factory() {
    static EncoderPageFactory factory;
    return factory;
}

}  // namespace

void SetEncoderPageFactory(EncoderPageFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<CEncoderPage> CreateEncoderPage(int encoderId) {
    return Factory() ? Factory()(encoderId) : nullptr;
}
