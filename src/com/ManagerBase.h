#pragma once

#include "com/Services.h"
#include "platform/ComObject.h"
#include "platform/Text.h"

#include <optional>

/// The manager's state, and the ways in which a method of its table reaches whoever answers it. The classes in methods/
/// each add one section of the table to the one before; CTolvoKivManager completes it.
///
/// Every call takes the API lock first. A call for an engine then takes that engine's call lock; a call for a device or
/// medium object takes its player map's lock and then the object's own. So a player map's lock and a call lock are
/// never held together. docs/architecture.md lists all the locks.
class CManagerBase : public CComObject<ITolvoKivManager, IKivManager6> {
protected:
    using Engine = CkoDeviceFormatTolvo;

    /// Runs `body` with the services. The API lock is held throughout, also while a transfer or the accession is
    /// awaited.
    template <class Body>
    HRESULT WhenStarted(Body&& body) noexcept {
        const CKivAutoLock lock(m_apiLock);
        return m_services ? Guarded([&] { return body(*m_services); }) : E_KIV_NOTINITIALIZED;
    }

    template <class Operation, class... Arguments>
    HRESULT ToDetection(Operation operation, Arguments... arguments) {
        return WhenStarted([&](CServices& services) { return (services.detection.*operation)(arguments...); });
    }

    template <class Operation, class... Arguments>
    HRESULT ToDevice(BSTR deviceId, Operation operation, Arguments... arguments) {
        return To(&CServices::devices, deviceId, operation, arguments...);
    }

    template <class Operation, class... Arguments>
    HRESULT ToMedium(BSTR deviceId, Operation operation, Arguments... arguments) {
        return To(&CServices::mediums, deviceId, operation, arguments...);
    }

    template <class Operation, class... Arguments>
    HRESULT ToEngine(BSTR deviceId, Operation operation, Arguments... arguments) {
        return To(&CServices::dispatcher, deviceId, operation, arguments...);
    }

    template <class Operation, class... Arguments>
    HRESULT ToDrive(BSTR deviceId, Operation operation, Arguments... arguments) {
        return WhenStarted([&](CServices& services) { return (services.protocol.*operation)(deviceId, arguments...); });
    }

    /// For what is the same for every device id, known or not.
    template <class Answer, class... Arguments>
    HRESULT ToFamily(Answer answer, Arguments... arguments) {
        return WhenStarted([&](CServices&) { return answer(arguments...); });
    }

    CRegistrySettingsRef m_settings;     // so that they are read once in the manager's life
    CKivCriticalSection m_apiLock;       // held for every call; guards m_services
    std::optional<CServices> m_services; // none until started

private:
    template <class Target, class Operation, class... Arguments>
    HRESULT To(Target CServices::*target, BSTR deviceId, Operation operation, Arguments... arguments) {
        return WhenStarted([&](CServices& services) {
            return (services.*target).Forward(TextView(deviceId), operation, arguments...);
        });
    }
};
