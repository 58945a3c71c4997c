#include "tva/facade/PathLock.h"

#include <algorithm>
#include <string>

namespace {

std::wstring SemaphoreName(std::wstring_view path) {
    std::wstring name(path);
    std::ranges::replace(name, L'\\', L'_');
    std::ranges::replace(name, L':', L'_');
    return name;
}

} // namespace

CPathLock::CPathLock(std::wstring_view path)
    : m_semaphore(CreateSemaphoreW(nullptr, 1, 1, SemaphoreName(path).c_str())) {
    if (m_semaphore) {
        WaitForSingleObject(m_semaphore.Get(), INFINITE);
    }
}

CPathLock::~CPathLock() {
    if (m_semaphore) {
        ReleaseSemaphore(m_semaphore.Get(), 1, nullptr);
    }
}
