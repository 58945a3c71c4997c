// What the jobs share whose audio comes from a "broker", a converter component of a sibling module.
#pragma once

#include "api/Converters.h"
#include "model/PropertyPack.h"
#include "transfer/Transfer.h"

template <class Class, class Interface>
ComPtr<Interface> CreateComponent(SLogText whenFailed) {
    ComPtr<Interface> component;
    Check(CoCreateInstance(__uuidof(Class), nullptr, CLSCTX_ALL, IID_PPV_ARGS(component.GetAddressOf())), whenFailed);
    return component;
}

/// The audio header as a broker hands it over.
class CHeaderBlock {
public:
    BYTE** Put() { return m_bytes.Put(); }
    ULONG* PutSize() { return m_bytes.PutCount(); }
    /// Filled up with zeros. Throws E_FAIL for what is no audio header.
    Tpd::TVA::STvaAudioHead Header() const;

private:
    CTaskArray<BYTE> m_bytes;
};

class CQadTransfer_Convert : public CQadTransfer {
protected:
    /// The log's texts for the steps of `ReadSourceFringe`.
    struct SSourceTexts {
        const char* noFile;
        const char* openFailed; // takes the path
        const char* closeFailed;
    };

    // What a broker is told to write into the header's format field.
    static constexpr ULONG kTvaHeaderWord = 1;
    static constexpr ULONG kTvbHeaderWord = 0xFFFF;

    explicit CQadTransfer_Convert(const SKivTransferRequest_& request);

    void PrepareDstFile() override;
    /// The next block of audio; empty when there is no more.
    virtual CTaskArray<BYTE> GetAudioData() = 0;

    /// Has a PC-file component put the source's properties into `m_pSrcFileFringe`.
    void ReadSourceFringe(const ComPtr<IUnknown>& component, const SSourceTexts& texts);
    void SetAudioHeader(const Tpd::TVA::STvaAudioHead& header);
    /// For a broker that knows the playing time only at the end.
    void SetFinalAudioHeader(const Tpd::TVA::STvaAudioHead& header);
    static void RequirePlayableLength(const Tpd::TVA::STvaAudioHead& header,
                                      SLogText whenLonger = "AudioHead.Total_Time > ((999 * 60 + 59) * 1000)");

    const ComPtr<IKivTvrPropertyPack> m_pSrcFileFringe = MakeComObject<CKivTvrPropertyPack>();
    ULONG m_total = 0; // the bytes of audio that the broker has announced

private:
    ULONGLONG GetAudioDataSize() const override { return m_total; }
    void FillBlock(SMemoryBlock& block, ULONGLONG offset) override;
    void CloseTransferFile() override;

    static const SFamily kFamily;
};

/// A conversion by a broker with this interface. `BeginCopyAudioData` creates it.
template <class Broker>
class CBrokerJob : public CQadTransfer_Convert {
protected:
    /// `getAudioData` is the name under which the log shows a failed read of the audio.
    CBrokerJob(const SKivTransferRequest_& request, const char* getAudioData)
        : CQadTransfer_Convert(request), m_getAudioData(getAudioData) {}

    template <class Class>
    void CreateBroker(SLogText whenFailed) {
        m_pBroker = CreateComponent<Class, Broker>(whenFailed);
    }

    CTaskArray<BYTE> GetAudioData() override {
        const CFunctionLog scope(Untraced(m_getAudioData));
        return ReadData();
    }

    /// The broker's next block. A failure is recorded under the step that asks for it.
    CTaskArray<BYTE> ReadData() {
        BYTE* data = nullptr;
        ULONG size = 0;
        const HRESULT result = m_pBroker->readData(&data, &size);
        auto block = CTaskArray<BYTE>::Adopt(data, size);
        Check(result, "m_pBroker->readData() failed.[0x%08X]");
        Require(data || size == 0, E_POINTER); // must not pass for the end of the audio
        return block;
    }

    ComPtr<Broker> m_pBroker;

private:
    const char* m_getAudioData;
};
