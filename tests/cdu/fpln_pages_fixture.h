// The F-PLN and VERT REV page tests' fixture: the sample company route EGKK to EGLL loaded through
// INIT with a fuel and weight so that it is predicted, a missed approach built beside it, and the
// rows of the F-PLN pages found by the ident they show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdu_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "platform/gfx/gfx.h"

namespace fplnpages {

using cdupages::CduPagesTest;
using Screen14 = std::vector<std::string>;

// Screen lines of row r (0-5): its label and its data.
inline constexpr int LabelRow(int row) { return 2 * row + 1; }
inline constexpr int DataRow(int row) { return 2 * row + 2; }

inline Screen14 Trimmed(Screen14 lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

inline std::string Utf8Ident(const char16_t* ident) {
  std::string out;
  for (int i = 0; i < kNavIdentUnits && ident[i] != u'\0'; ++i) out.push_back(static_cast<char>(ident[i]));
  return out;
}

class FplnPages : public CduPagesTest {
 protected:
  using CduPagesTest::Enter;
  void Enter(const std::string& text, const std::string& lsk) { CduPagesTest::Enter(text, lsk.c_str()); }
  // The company route EGKK to EGLL (MAY, BIG, OCK, EPMNB; alternate EGLC) at FL100 with a block
  // fuel and a zero-fuel weight, so that both plans are predicted; F-PLN A shown.
  void LoadRoute(const char* cruiseLevel = "100") {
    Keys({"INIT"});
    Enter("EGKK/EGLL", "R1");
    Keys({"INIT"});
    Enter("KKLL1", "L1");
    Enter(cruiseLevel, "L5");
    Keys({"NEXT PAGE"});
    Enter("6.0", "R1");
    Enter("30.0", "R2");
    while (CDU_AdvisoryCount > 0) CDU_ClearFirstAdvisory();
    Keys({"FPLAN"});
  }
  // A missed approach from the destination: LON, then BNN.
  void AddMissedApproach() {
    FlightPlan* missed = &FPLN_MissedApproach;
    missed->Origin = Airport(u"EGLL");
    missed->Destination = Record(u"BNN");
    FPLN_ResetToOriginDestination(missed);
    FPLN_InsertLegAndRecompute(missed, 1, Record(u"LON"), 0);
    FPLN_Recompute(missed);
  }
  // A record taken from the procedure-leg block: the database fix `ident` as a record of kind
  // `kind`, not in a plan, every data word 0. Its index goes to `index`, -1 when the block is full.
  static NavRecord* NewProcRecordAt(const char16_t* ident, int32_t kind, int32_t& index) {
    index = FPLN_NewProcRecord();
    if (index < 0) return nullptr;
    NavRecord& record = NAV_Records[index];
    record = NAV_Records[Record(ident)];
    record.Type = kind;
    record.InPlan = 0;
    for (int32_t& word : record.Data) word = 0;
    return &record;
  }
  // Empties the scratchpad and takes the message away, also from under an advisory (a CLR
  // takes the advisory shown first).
  void ClearScratchpad() {
    for (int i = 0; i < 8 && CDU_MessageIndex != 0; ++i) bench_->pressCduKey("CLR");
    if (CDU_Scratchpad[0] != u'\0') bench_->holdCduClr(30);
  }
  // The message shown on the scratchpad row, empty for none.
  static std::string Message() {
    return CDU_MessageIndex > 0 && CDU_MessageIndex <= kCduMessageCount
               ? gfx::ToUtf8(CDU_MessageTexts[static_cast<size_t>(CDU_MessageIndex)])
               : std::string();
  }
  // The index of the primary plan's leg to a fix.
  static int32_t LegTo(const char16_t* ident) {
    const FlightPlan& plan = FPLN_Primary;
    for (int32_t i = 0; i < plan.LegCount; ++i) {
      const NavRecord* record = FPLN_LegRecord(&plan, i);
      if (record != nullptr && plan.Legs[i].Marker == 0 && std::u16string_view(record->Ident) == ident) return i;
    }
    return -1;
  }
  // The row (0-5) whose data line starts with `ident`, -1 none.
  int RowOf(const std::string& ident) const {
    std::vector<std::string> screen = Screen();
    for (int row = 0; row < 6; ++row) {
      std::string text = RowText(screen, row);
      if (text.substr(0, text.find(' ')) == ident) return row;
    }
    return -1;
  }
  std::string RightKeyOf(const std::string& ident) const { return "R" + std::to_string(RowOf(ident) + 1); }
  std::string LeftKeyOf(const std::string& ident) const { return "L" + std::to_string(RowOf(ident) + 1); }
  static std::string Scratchpad() { return gfx::ToUtf8(CDU_Scratchpad); }
  static std::string RowText(const std::vector<std::string>& screen, int row) {
    std::string line = screen[static_cast<size_t>(DataRow(row))];
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
};


}  // namespace fplnpages
