#pragma once

#include "tva/LibraryCall.h"

#include <concepts>
#include <string>
#include <variant>

/// The value of a file property. It can be taken out only as the type that it was put in.
class CTpdSafeTypeValue {
public:
    using Value = std::variant<std::monostate, bool, ULONGLONG, std::wstring>;

    CTpdSafeTypeValue() = default;
    template <std::convertible_to<Value> T>
    CTpdSafeTypeValue(T value) : m_value(std::move(value)) {}

    /// Throws E_UNEXPECTED for another type.
    template <class T>
    T Get() const {
        if (!std::holds_alternative<T>(m_value)) {
            const CTpdLogScope scope(std::same_as<T, bool>        ? "CTpdSafeTypeT<bool>::Get"
                                     : std::same_as<T, ULONGLONG> ? "CTpdSafeTypeT<unsigned __int64>::Get"
                                                                  : "CTpdSafeTypeT<std::wstring>::Get");
            AppendLogTextAndThrow(E_UNEXPECTED, "Object type is not equal.");
        }
        return std::get<T>(m_value);
    }

private:
    Value m_value;
};
