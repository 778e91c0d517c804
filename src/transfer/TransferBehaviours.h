#pragma once
// The transfer items' own behaviour: hooks called by the common item procedure, default
// rules that depend on the run, and the items that run by a procedure of their own.
// Internal to the transfer; the item table (TransferItems.cpp) names them.
#include "transfer/TransferItems.h"

namespace transfer {

// Hooks (see TransferItem).
void hookFlag1Type53(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookSensorTypeEdition(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookSensorTypeReadBack(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookBuildGasCurve(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookSensorCurveForLoad(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookBuildReducerCurve(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookResampleHalfFirst(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookResampleCopyFirst(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookCylindersType93(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookDisplacementAfterRead(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookSafeDelay(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookTipiLambdaLevel(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookKFactorLimit(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void hookInstantChangeover(TransferRun &, const TransferItem &, std::int32_t *v, int n);
void writeProbeExtTable172(TransferRun &, const TransferItem &, std::int32_t *v, int n);

// Defaults that depend on the run, the layout or the edition.
void defaultRifGiriK(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultLevelSensorType(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultLevelSensorRefs(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultTempDiagnosi(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultSez3Map(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultExtMap114(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultPressureCalibration(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultChangeoverTable(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);
void defaultInjectorHeating(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row);

// Items with a procedure of their own (they make their group and layout tests and add
// their progress themselves).
void itemTickPeriod(TransferRun &, const TransferItem &);
void itemKMapGeometry(TransferRun &, const TransferItem &);
void itemNotes(TransferRun &, const TransferItem &);
void itemConfigName(TransferRun &, const TransferItem &);
void itemPressureCorrections(TransferRun &, const TransferItem &);
void itemInjectorType(TransferRun &, const TransferItem &);
void itemInjectionSequenceExt(TransferRun &, const TransferItem &);
void itemPetrolMapLoads(TransferRun &, const TransferItem &);
void itemPetrolMap(TransferRun &, const TransferItem &);
void itemPetrolMapCounts(TransferRun &, const TransferItem &);
void itemKDiffMap(TransferRun &, const TransferItem &);

// The notes as the ECU keeps them: 64 characters of 6-bit codes in 48 bytes.
void packNotes(const QByteArray &text, std::uint8_t out[48]);
QByteArray unpackNotes(const std::uint8_t in[48]);

} // namespace transfer
