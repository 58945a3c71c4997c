#include "transfer/jobs/PackagedJob.h"

using namespace Tpd::TVA;

void CQadTransfer_TvrQb3x_to_TvaQb3x::PrepareSrcFile() {
    const CFunctionLog scope(Untraced("CQadTransfer_TvrQb3x_to_TvaQb3x::PrepareSrcFile"));
    ReadSourceFringe(CreateComponent<TvrPcTvr, ITvrPcTvr>("pTvr.CoCreateInstance( __uuidof(TvrPcTvr)) failed.[0x%08X]"),
                     {"pTvrFile = pTvr failed.", R"(pTvrFile->OpenPcFile("%s") failed.[0x%08X])",
                      "pTvrFile->ClosePcFile() failed.[0x%08X]"});
}

void CQadTransfer_TvrQb3x_to_TvaQb3x::BeginCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_TvrQb3x_to_TvaQb3x::BeginCopyAudioData"));
    CreateBroker<TvrTvrfToQbpBroker>("m_pBroker.CoCreateInstance( __uuidof(TvrTvrfToQbpBroker)) failed.[0x%08X]");
    Check(m_pBroker->init(m_sourcePath.Get(), kTvaHeaderWord, &m_total, &m_info), "m_pBroker->init() failed.[0x%08X]");
    const STvaAudioHead header = CollectAudioHeader();
    SetAudioHeader(header);
    m_total -= header.Get(STvaAudioHead::DHSize);
    RequirePlayableLength(header, "pAudioHead->Total_Time > ((999 * 60 + 59) * 1000)");
}

STvaAudioHead CQadTransfer_TvrQb3x_to_TvaQb3x::CollectAudioHeader() {
    Bytes stream;
    const auto collect = [&](std::size_t size) {
        while (stream.size() < size) {
            const CTaskArray<BYTE> block = ReadData();
            Require(!block.empty(), E_FAIL, "nData == 0");
            Append(stream, block);
        }
    };
    collect(STvaAudioHead::DHSize.offset + sizeof(WORD));
    STvaAudioHead header;
    const WORD size = CByteReader(stream).Get(STvaAudioHead::DHSize);
    header.Set(STvaAudioHead::DHSize, size);
    Require(header.HasValidSize() && size <= m_total, E_FAIL);

    collect(size);
    std::copy_n(stream.begin(), size, header.bytes.begin());
    m_leftover = CTaskArray<BYTE>::CopyOf(ByteView(stream).subspan(size));
    return header;
}

CTaskArray<BYTE> CQadTransfer_TvrQb3x_to_TvaQb3x::GetAudioData() {
    return m_leftover.empty() ? CBrokerJob::GetAudioData() : std::exchange(m_leftover, {});
}
