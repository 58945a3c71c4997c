// TvrWavPcmToTvaBroker: the data chunk of a WAV file.
#include "sim/converters/components/AudioStream.h"
#include "sim/converters/components/Components.h"
#include "sim/converters/components/RiffFile.h"

namespace sim {
namespace {

class CWavBroker final : public CComObject<ITvrWavPcmToTvaBroker> {
public:
    STDMETHODIMP init(ULONG, ULONG, ULONG, ULONG) override { return S_OK; }

    STDMETHODIMP setSource(BSTR path, ULONG* total, const BYTE* contentId, BYTE** header, ULONG* headerSize) override {
        constexpr WORD kTvb = 0xFFFF;
        constexpr DWORD kCdAudio = 0x04002900;
        return Guarded([&] {
            CHandle file = OpenSourceFile(path);
            const std::optional<SFileRange> audio = RiffData(file.Get());
            Require(audio.has_value(), E_FAIL);
            *total = m_stream.SetAudio(std::move(file), *audio);
            m_stream.Header().Set(CAudioStream::kHeaderWord, kTvb);
            m_stream.Header().Set(CAudioStream::kContentId, {contentId, CAudioStream::kContentId.size});
            m_stream.Header().Set(CAudioStream::kCodecWord, kCdAudio);
            return m_stream.HandOutHeader(header, headerSize);
        });
    }

    STDMETHODIMP readData(BYTE** data, ULONG* size) override { return m_stream.HandOutBlock(data, size); }
    STDMETHODIMP end(BYTE** header, ULONG* size) override { return m_stream.HandOutHeader(header, size); }

private:
    CAudioStream m_stream;
};

} // namespace

ComPtr<IUnknown> CreateWavBroker() {
    return MakeComObject<CWavBroker>();
}

} // namespace sim
