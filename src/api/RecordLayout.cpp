// Hosts read these records by offset: a change of layout must not compile.
#include "api/KivApi.h"

#include <cstddef>

#ifdef _WIN64

static_assert(sizeof(SKivTransferRequest_) == 56);

#else

static_assert(offsetof(SKivDeviceInfo_, m_bstrDeviceId) == 0);
static_assert(offsetof(SKivDeviceInfo_, m_bstrDeviceName) == 4);
static_assert(offsetof(SKivDeviceInfo_, m_bstrDeviceFriendlyName) == 8);
static_assert(offsetof(SKivDeviceInfo_, m_bstrVendorName) == 12);
static_assert(offsetof(SKivDeviceInfo_, m_bstrProductName) == 16);
static_assert(offsetof(SKivDeviceInfo_, m_bstrFirmwareVersion) == 20);
static_assert(offsetof(SKivDeviceInfo_, m_cDriveLetter) == 24);
static_assert(offsetof(SKivDeviceInfo_, m_eDevice) == 28);
static_assert(offsetof(SKivDeviceInfo_, m_eDeviceInterface) == 32);
static_assert(offsetof(SKivDeviceInfo_, m_eAuthentication) == 36);
static_assert(offsetof(SKivDeviceInfo_, m_eDeviceClock) == 40);
static_assert(sizeof(SKivDeviceInfo_) == 44);

static_assert(offsetof(SKivMediumInfo_, m_bstrDeviceId) == 0);
static_assert(offsetof(SKivMediumInfo_, m_bstrMediumName) == 4);
static_assert(offsetof(SKivMediumInfo_, m_bstrVendorName) == 8);
static_assert(offsetof(SKivMediumInfo_, m_bstrProductName) == 12);
static_assert(offsetof(SKivMediumInfo_, m_bstrFirmwareVersion) == 16);
static_assert(offsetof(SKivMediumInfo_, m_cDriveLetter) == 20);
static_assert(offsetof(SKivMediumInfo_, m_eMedium) == 24);
static_assert(offsetof(SKivMediumInfo_, m_eMediumFormat) == 28);
static_assert(offsetof(SKivMediumInfo_, m_bWriteProtect) == 32);
static_assert(offsetof(SKivMediumInfo_, m_bFormatLegal) == 36);
static_assert(sizeof(SKivMediumInfo_) == 40);

static_assert(offsetof(SKivDeviceCaps_, m_lDeviceFeatures) == 0);
static_assert(offsetof(SKivDeviceCaps_, m_lMediumFeatures) == 4);
static_assert(offsetof(SKivDeviceCaps_, m_lDeviceCharSets) == 8);
static_assert(offsetof(SKivDeviceCaps_, m_lContentRigths) == 12);
static_assert(offsetof(SKivDeviceCaps_, m_lEMDContentRigths) == 16);
static_assert(offsetof(SKivDeviceCaps_, m_lRestrictedContentRigths) == 20);
static_assert(sizeof(SKivDeviceCaps_) == 24);

static_assert(offsetof(SKivMediumCaps_, m_lMediumFeatures) == 0);
static_assert(offsetof(SKivMediumCaps_, m_lMediumCharSets) == 4);
static_assert(offsetof(SKivMediumCaps_, m_lContentsCharSets) == 8);
static_assert(offsetof(SKivMediumCaps_, m_ulMaxTracks) == 12);
static_assert(offsetof(SKivMediumCaps_, m_ulMinTracks) == 16);
static_assert(offsetof(SKivMediumCaps_, m_ulMaxGroups) == 20);
static_assert(offsetof(SKivMediumCaps_, m_ulMinGroups) == 24);
static_assert(offsetof(SKivMediumCaps_, m_ulMaxPlayLists) == 28);
static_assert(offsetof(SKivMediumCaps_, m_ulMinPlayLists) == 32);
static_assert(offsetof(SKivMediumCaps_, m_lContentRigths) == 36);
static_assert(offsetof(SKivMediumCaps_, m_lEMDContentRigths) == 40);
static_assert(offsetof(SKivMediumCaps_, m_lRestrictedContentRigths) == 44);
static_assert(sizeof(SKivMediumCaps_) == 48);

static_assert(offsetof(SKivSupportedInfo_, m_bstrCategory) == 0);
static_assert(offsetof(SKivSupportedInfo_, m_bstrVersion) == 4);
static_assert(offsetof(SKivSupportedInfo_, m_lDevice) == 8);
static_assert(offsetof(SKivSupportedInfo_, m_lDeviceInterface) == 12);
static_assert(offsetof(SKivSupportedInfo_, m_lAuthentication) == 16);
static_assert(offsetof(SKivSupportedInfo_, m_lDeviceClock) == 20);
static_assert(offsetof(SKivSupportedInfo_, m_lMedium) == 24);
static_assert(offsetof(SKivSupportedInfo_, m_lMediumFormat) == 28);
static_assert(sizeof(SKivSupportedInfo_) == 32);

static_assert(offsetof(SKivSupportedCaps_, m_lDeviceFeatures) == 0);
static_assert(offsetof(SKivSupportedCaps_, m_lMediumFeatures) == 4);
static_assert(offsetof(SKivSupportedCaps_, m_lDeviceCharSets) == 8);
static_assert(offsetof(SKivSupportedCaps_, m_lMediumCharSets) == 12);
static_assert(offsetof(SKivSupportedCaps_, m_lContentsCharSets) == 16);
static_assert(offsetof(SKivSupportedCaps_, m_ulMaxTracks) == 20);
static_assert(offsetof(SKivSupportedCaps_, m_ulMinTracks) == 24);
static_assert(offsetof(SKivSupportedCaps_, m_ulMaxGroups) == 28);
static_assert(offsetof(SKivSupportedCaps_, m_ulMinGroups) == 32);
static_assert(offsetof(SKivSupportedCaps_, m_ulMaxPlayLists) == 36);
static_assert(offsetof(SKivSupportedCaps_, m_ulMinPlayLists) == 40);
static_assert(offsetof(SKivSupportedCaps_, m_lContentRigths) == 44);
static_assert(offsetof(SKivSupportedCaps_, m_lEMDContentRigths) == 48);
static_assert(offsetof(SKivSupportedCaps_, m_lRestrictedContentRigths) == 52);
static_assert(sizeof(SKivSupportedCaps_) == 56);

static_assert(offsetof(SKivAudioType_, m_eFileFormat) == 0);
static_assert(offsetof(SKivAudioType_, m_eCodec) == 4);
static_assert(offsetof(SKivAudioType_, m_ulBitRate) == 8);
static_assert(offsetof(SKivAudioType_, m_eSamplingRate) == 12);
static_assert(offsetof(SKivAudioType_, m_ulChannelx100) == 16);
static_assert(offsetof(SKivAudioType_, m_eStereoCompression) == 20);
static_assert(offsetof(SKivAudioType_, m_ulQuantizationBitLength) == 24);
static_assert(offsetof(SKivAudioType_, m_bEmphasis) == 28);
static_assert(sizeof(SKivAudioType_) == 32);

static_assert(offsetof(SKivAudioFileInfo_, m_eCodec) == 0);
static_assert(offsetof(SKivAudioFileInfo_, m_ulBitRate) == 4);
static_assert(offsetof(SKivAudioFileInfo_, m_ulDuration) == 8);
static_assert(sizeof(SKivAudioFileInfo_) == 12);

static_assert(offsetof(SKivItemPropertyInfo_, m_eProperty) == 0);
static_assert(offsetof(SKivItemPropertyInfo_, m_hrResult) == 4);
static_assert(offsetof(SKivItemPropertyInfo_, m_ulCount) == 8);
static_assert(offsetof(SKivItemPropertyInfo_, m_pvaValue) == 12);
static_assert(sizeof(SKivItemPropertyInfo_) == 16);

static_assert(offsetof(SKivMediumPropertyInfo_, m_eProperty) == 0);
static_assert(offsetof(SKivMediumPropertyInfo_, m_hrResult) == 4);
static_assert(offsetof(SKivMediumPropertyInfo_, m_ulCount) == 8);
static_assert(offsetof(SKivMediumPropertyInfo_, m_pvaValue) == 12);
static_assert(sizeof(SKivMediumPropertyInfo_) == 16);

static_assert(offsetof(SKivExportInfo_, m_lDstItemId) == 0);
static_assert(offsetof(SKivExportInfo_, m_ePutPosition) == 4);
static_assert(offsetof(SKivExportInfo_, m_hyDataSize) == 8);
static_assert(offsetof(SKivExportInfo_, m_lCreatedItemId) == 16);
static_assert(offsetof(SKivExportInfo_, m_ulPropCount) == 20);
static_assert(offsetof(SKivExportInfo_, m_pstProperties) == 24);
static_assert(sizeof(SKivExportInfo_) == 32);

static_assert(offsetof(SKivTransferRequest_, m_pszSrcFilePath) == 0);
static_assert(offsetof(SKivTransferRequest_, m_lDstItemId) == 4);
static_assert(offsetof(SKivTransferRequest_, m_ePutPosition) == 8);
static_assert(offsetof(SKivTransferRequest_, m_ulConversionMode) == 12);
static_assert(offsetof(SKivTransferRequest_, m_ulMode) == 16);
static_assert(offsetof(SKivTransferRequest_, m_pAdditionalProperties) == 20);
static_assert(offsetof(SKivTransferRequest_, m_ulReserved) == 24);
static_assert(offsetof(SKivTransferRequest_, m_abyteBrokerBlock) == 28);
static_assert(sizeof(SKivTransferRequest_) == 44);

#endif
