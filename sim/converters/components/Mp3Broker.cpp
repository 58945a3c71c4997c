// TvrMp3ToTv3Broker: the layer III frames of an MP3 file, without its tags or its RIFF wrapping.
#include "sim/converters/components/AudioStream.h"
#include "sim/converters/components/Components.h"
#include "sim/converters/components/Id3Tag.h"
#include "sim/converters/components/RiffFile.h"

namespace sim {
namespace {

/// The fields of an MPEG audio frame's header.
class CFrameHeader {
public:
    explicit CFrameHeader(ByteView stream)
        : m_word(stream.size() >= sizeof(m_word) ? CByteReader(stream).Read<DWORD>() : 0) {}

    bool IsLayer3() const {
        return Bits(21, 11) == kSync && Version() != kReservedVersion && Layer() == kLayer3 && RateIndex() != 3 &&
               BitRate() != 0;
    }

    DWORD Samples() const { return Version() == kMpeg1 ? 1152 : 576; }
    DWORD Size() const { return Samples() / 8 * BitRate() / SamplingRate() + Padding(); }

    DWORD SamplingRate() const {
        constexpr DWORD kMpeg1Rates[] = {44100, 48000, 32000};
        constexpr DWORD kDivisors[] = {4, 1, 2, 1}; // by version
        return kMpeg1Rates[RateIndex()] / kDivisors[Version()];
    }

    /// The player's word repeats the header's fields.
    DWORD CodecWord() const {
        constexpr DWORD kMpegAudio = 3;
        return kMpegAudio << 24 | Version() << 14 | Layer() << 12 | BitRateIndex() << 8 | RateIndex() << 6 |
               ChannelMode() << 4 | Emphasis() << 2;
    }

private:
    static constexpr DWORD kSync = 0x7FF;
    static constexpr DWORD kReservedVersion = 1;
    static constexpr DWORD kMpeg1 = 3;
    static constexpr DWORD kLayer3 = 1;

    DWORD Bits(int lowest, int count) const { return m_word >> lowest & ((1UL << count) - 1); }
    DWORD Version() const { return Bits(19, 2); }
    DWORD Layer() const { return Bits(17, 2); }
    DWORD BitRateIndex() const { return Bits(12, 4); }
    DWORD RateIndex() const { return Bits(10, 2); }
    DWORD Padding() const { return Bits(9, 1); }
    DWORD ChannelMode() const { return Bits(6, 2); }
    DWORD Emphasis() const { return Bits(0, 2); }

    DWORD BitRate() const {
        constexpr DWORD kMpeg1Kilobits[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        constexpr DWORD kMpeg2Kilobits[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        return 1000 * (Version() == kMpeg1 ? kMpeg1Kilobits : kMpeg2Kilobits)[BitRateIndex()];
    }

    DWORD m_word;
};

class CMp3Broker final : public CComObject<ITvrMp3ToTv3Broker> {
public:
    STDMETHODIMP init2(BSTR path, BYTE*, ULONG, ULONG headerWord, ULONG* total, BYTE** header,
                       ULONG* headerSize) override {
        return Guarded([&] {
            CHandle file = OpenSourceFile(path);
            const SFileRange wrapped = RiffData(file.Get()).value_or(WholeFile(file.Get()));
            const Bytes bytes = ReadRange(file.Get(), wrapped);
            CByteReader stream(bytes);
            const ByteView tag = stream.ReadBytes(Id3TagSize(bytes));
            const ByteView frames = WalkFrames(stream.ReadBytes(stream.Remaining()));
            *total =
                m_stream.SetAudio(std::move(file), {wrapped.offset + tag.size(), static_cast<ULONG>(frames.size())});
            m_stream.Header().Set(CAudioStream::kHeaderWord, static_cast<WORD>(headerWord));
            return m_stream.HandOutHeader(header, headerSize);
        });
    }

    STDMETHODIMP readData(BYTE** data, ULONG* size) override { return m_stream.HandOutBlock(data, size); }
    STDMETHODIMP final(BYTE** header, ULONG* size) override { return m_stream.HandOutHeader(header, size); }
    STDMETHODIMP Slot3() override { return E_NOTIMPL; }
    STDMETHODIMP Slot6() override { return E_NOTIMPL; }

private:
    /// The frames at the start of `stream`, which it describes in the header. Throws for none, or for a cut one.
    ByteView WalkFrames(ByteView stream) {
        const CFrameHeader first(stream);
        Require(first.IsLayer3(), E_FAIL);
        CByteReader frames(stream);
        DWORD count = 0;
        for (CFrameHeader frame = first; frame.IsLayer3(); frame = CFrameHeader(stream.subspan(frames.Position()))) {
            frames.ReadBytes(frame.Size());
            ++count;
        }
        const CByteWriter header = m_stream.Header();
        header.Set(CAudioStream::kCodecWord, first.CodecWord());
        header.Set(CAudioStream::kTotalTime,
                   static_cast<DWORD>(1000ULL * count * first.Samples() / first.SamplingRate()));
        header.Set(CAudioStream::kFrameCount, count);
        return stream.first(frames.Position());
    }

    CAudioStream m_stream;
};

} // namespace

ComPtr<IUnknown> CreateMp3Broker() {
    return MakeComObject<CMp3Broker>();
}

} // namespace sim
