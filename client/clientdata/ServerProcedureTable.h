#pragma once
// The procedures of ServerProcedures.h as its units call them: by their entry in the one
// table of wire names.

#include "Decimal.h"
#include "QueryDataSet.h"

enum class Procedure {
    CheckOperatorPassword, ChangeOperatorPassword, ReadSystemOptions, WriteSystemOption, ReadSetTable,
    LoadIndustryChart, RebuildAccountSet, ReadBasicInfoRecord, ReadRoleSubjects, ReadSelectRows, ReadCustomItems,
    FindLedgerVoucher,
    ReverseVoucher, SearchVouchers, ReadSubjectVouchers, ListDraftVouchers, CopyVoucherToDrafts, DeleteDraftOrVoucher,
    RunExchangeGainLoss, ReverseExchangeGainLoss, CarryForwardProfitAndLoss, RunInternalCheck, CountBatchVouchers,
    ChangeVouchersInBatch, VoucherMapping, CheckImportLine, OpeningFigures, AuxOpeningRow, StageVoucherLine,
    AssistSchemes, ConditionSets, SubjectBalance, AuxBalance, TrialBalance, AuxBook, GeneralLedger, DetailBook,
    CheckSavedUnit, SaveSubjectCustomItems, SaveCustomItem, Currencies, CurrencyRates, AddDepartment,
    ChangeDepartment, AddSettlementMode, ChangeSettlementMode, AddProject, ChangeProject,
    SubjectInUse, AddSubject, ChangeSubject,
    ReadCashierJournal, SaveCashierEntry, ReadCashierOpenings, SaveCashierOpening,
    ListAssetsInUse, ListAssetChanges, DeleteAssetChange, SaveAssetChange, SaveAssetCard, ReadAssetCard,
    ListAssetEquipment, MakeAssetVoucher, RemakeAssetVoucher, AddAssetListRow, ChangeAssetListRow,
    ReadAssetBusinessSubjects, ReadAssetCheckItems, SaveAssetBusinessSubject, DepreciateAsset,
    ListWageItems, SaveWageItem, DeleteWageItem, ReadAnalysisItem,
};

QString WireName(Procedure P);
// The procedure run through the data set by its wire name.
int CallServerProcedure(TQueryDataSet &ds, Procedure P, const QVariantMap &Inputs, TProcedureMode Mode);

// The operator of the session, as the procedures that record who ran them take it.
QString SessionOperatorID();
QVariant MoneyValue(const Decimal &Amount);

// The blank pair of result parameters some procedures take: their verdict and its text.
QVariantMap WithResultPair(QVariantMap Inputs);
