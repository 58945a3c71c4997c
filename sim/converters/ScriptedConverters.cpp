#include "sim/converters/ScriptedConverters.h"

#include "platform/ClassFactory.h"
#include "platform/Files.h"
#include "platform/Format.h"

namespace sim {
namespace {

CScriptedConverters* g_converters = nullptr;

std::string HexText(ByteView bytes) {
    std::string text;
    for (const BYTE byte : bytes) {
        text += Format("%02X", byte);
    }
    return text;
}

/// One class is all the doubles: methods that share a name and their arguments also share what they do.
class CDouble final : public CComObject<ITvrPcFile, ITvrPcDs, ITvrWmaFringe, ITvrPcMp4, ITvrPcTvr, ITvrPcTvrInfo,
                                        ITvrPcKq3, ITvrMp3ToTv3Broker, ITvrWmaToTvaWmaBroker, ITvrWavPcmToTvaBroker,
                                        ITvrMp4ToTvaAacBroker, ITvrTvaToTvaBroker, ITvrTvrfToQbpBroker> {
public:
    STDMETHODIMP OpenPcFile(BSTR path, ULONG mode) override {
        return Call("OpenPcFile(%s, %d)", FileNameOf(path), mode);
    }
    STDMETHODIMP ClosePcFile() override { return Call("ClosePcFile"); }

    STDMETHODIMP GetPropertyCount(LONG* count) override {
        *count = static_cast<LONG>(m_script.properties.size());
        return S_OK;
    }

    STDMETHODIMP GetPropertyByIndex(LONG index, ULONG* id, ULONG* count, VARIANT** values) override {
        return HandOutProperty(m_script.properties, index, id, count, values);
    }

    STDMETHODIMP GetInfo(const wchar_t* path, STvrPackagedFileInfo* info) override {
        *info = m_script.packagedFile;
        return Call("GetInfo(%s)", FileNameOf(path));
    }

    STDMETHODIMP MigrateModel(BSTR path, ULONG model, ULONG* first, ULONG reserved, ULONG* second) override {
        return Call("MigrateModel(%s, %d, %d, %d, %d)", FileNameOf(path), model, *first, reserved, *second);
    }

    STDMETHODIMP init2(BSTR path, BYTE* brokerBlock, ULONG fileNumber, ULONG headerWord, ULONG* total, BYTE** header,
                       ULONG* size) override {
        constexpr std::size_t kBrokerBlockSize = 16;
        return Start(Call("init2(%s, %s, %d, 0x%X)", FileNameOf(path), HexText({brokerBlock, kBrokerBlockSize}),
                          fileNumber, headerWord),
                     total, header, size);
    }

    STDMETHODIMP init(BSTR path, ULONG headerWord, ULONG* total, BYTE** header, ULONG* size) override {
        return Start(Call("init(%s, 0x%X)", FileNameOf(path), headerWord), total, header, size);
    }

    STDMETHODIMP init(ULONG bitRate, ULONG bytesPerFrame, ULONG channels, ULONG reserved) override {
        return Call("init(%d, %d, %d, %d)", bitRate, bytesPerFrame, channels, reserved);
    }

    STDMETHODIMP setSource(BSTR path, ULONG* total, const BYTE* contentId, BYTE** header, ULONG* size) override {
        constexpr std::size_t kContentIdSize = 20;
        return Start(Call("setSource(%s, %s)", FileNameOf(path), HexText({contentId, kContentIdSize})), total, header,
                     size);
    }

    STDMETHODIMP init(BSTR path, ULONG bitRate, ULONG codec, ULONG headerWord, ULONG reserved, ULONG* total,
                      BYTE** header, ULONG* size) override {
        return Start(Call("init(%s, %d, %d, 0x%X, %d)", FileNameOf(path), bitRate, codec, headerWord, reserved), total,
                     header, size);
    }

    STDMETHODIMP init(BSTR path, ULONG mode, ULONG* total, STvrPackagedFileInfo* info) override {
        *total = Total();
        return Call("init(%s, %d, codec %d at %d)", FileNameOf(path), mode, info->m_ulCodecKind, info->m_ulBitRate);
    }

    STDMETHODIMP readData(BYTE** data, ULONG* size) override {
        const HRESULT result = Call("readData");
        return HandOut(result, m_nextBlock < m_script.blocks.size() ? m_script.blocks[m_nextBlock++] : Bytes(), data,
                       size);
    }

    STDMETHODIMP final(BYTE** header, ULONG* size) override { return Finish(Call("final"), header, size); }
    STDMETHODIMP end(BYTE** header, ULONG* size) override { return Finish(Call("end"), header, size); }

    STDMETHODIMP Slot3() override { return E_NOTIMPL; }
    STDMETHODIMP Slot5() override { return E_NOTIMPL; }
    STDMETHODIMP Slot6() override { return E_NOTIMPL; }

private:
    template <class... Arguments>
    static HRESULT Call(std::string_view format, const Arguments&... arguments) {
        return g_converters->OnCall(Format(format, arguments...));
    }

    /// Also a call that fails hands its block out, which the plug-in must free.
    static HRESULT HandOut(HRESULT result, const Bytes& bytes, BYTE** block, ULONG* size) {
        const HRESULT handed = bytes.empty() ? S_OK : HandOutBytes(bytes, block, size);
        return FAILED(result) ? result : handed;
    }

    HRESULT Start(HRESULT result, ULONG* total, BYTE** header, ULONG* size) const {
        *total = Total();
        return HandOut(result, m_script.header, header, size);
    }

    HRESULT Finish(HRESULT result, BYTE** header, ULONG* size) const {
        return HandOut(result, m_script.finalHeader.value_or(m_script.header), header, size);
    }

    ULONG Total() const {
        ULONG sum = 0;
        for (const Bytes& block : m_script.blocks) {
            sum += static_cast<ULONG>(block.size());
        }
        return m_script.total.value_or(sum);
    }

    const SConverterScript& m_script = g_converters->script;
    std::size_t m_nextBlock = 0;
};

ComPtr<IUnknown> CreateDouble(const char* className) {
    Check(g_converters->OnCall(className));
    return ComPtr<ITvrPcFile>(MakeComObject<CDouble>());
}

#define DOUBLE_FOR(name)                                   \
    {                                                      \
        __uuidof(name), [] { return CreateDouble(#name); } \
    }

const std::pair<CLSID, CClassFactory::Creator> kClasses[] = {
    DOUBLE_FOR(TvrPcDs),
    DOUBLE_FOR(TvrWmaFringe),
    DOUBLE_FOR(TvrPcMp4),
    DOUBLE_FOR(TvrPcTvr),
    DOUBLE_FOR(TvrPcTvrInfo),
    DOUBLE_FOR(TvrPcKq3),
    DOUBLE_FOR(TvrMp3ToTv3Broker),
    DOUBLE_FOR(TvrWmaToTvaWmaBroker),
    DOUBLE_FOR(TvrWavPcmToTvaBroker),
    DOUBLE_FOR(TvrMp4ToTvaAacBroker),
    DOUBLE_FOR(TvrTvaToTvaBroker),
    DOUBLE_FOR(TvrTvrfToQbpBroker),
};

} // namespace

CScriptedConverters::CScriptedConverters() {
    g_converters = this;
    for (const auto& [id, create] : kClasses) {
        Check(CoRegisterClassObject(id, MakeComObject<CClassFactory>(create).Get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &m_registrations.emplace_back()));
    }
}

CScriptedConverters::~CScriptedConverters() {
    std::ranges::for_each(m_registrations, CoRevokeClassObject);
    g_converters = nullptr;
}

std::vector<std::string> CScriptedConverters::Calls() const {
    const std::scoped_lock lock(m_lock);
    return m_calls;
}

void CScriptedConverters::ForgetCalls() {
    const std::scoped_lock lock(m_lock);
    m_calls.clear();
}

HRESULT CScriptedConverters::OnCall(const std::string& call) {
    {
        const std::scoped_lock lock(m_lock);
        m_calls.push_back(call);
    }
    return script.onCall ? script.onCall(call) : S_OK;
}

} // namespace sim
