/*
 * A table of whole Cabrillo logs as string literals, each paired with the findings expected of it,
 * so that the cases are plain data and a new log needs no new test code. LineEndsChangeNoFinding
 * in ValidateFolderTest walks the table, writes each text with LF, CR and CR LF ends, and holds
 * the findings of the three runs against each other. It also derives variants from each text, with
 * a line end added after it or a byte-order mark and an empty line put before it, so an entry
 * added here is run in those forms too.
 */
#pragma once

// Logs as loggers and sponsors published them, each with its source, and
// what the validation finds in them ("LINE: error: ..." or "LINE: warning:
// ..."), for the tests of the validator and of the folder's validation.
// Lines end in LF here; the tests write them with each kind of line end.

#include <string>
#include <vector>

namespace cabrillo {

// The entries fill this by position, and source and text have the same type: swapped, they still
// compile, and the description would be validated as a log. Both pointers refer to string
// literals, which live as long as the program, so nothing here owns or frees them.
struct RealLog {
    // Goes into the failure trace, with the variant's description appended, so it must tell one
    // entry from another. It also says which oddity the entry is kept for; keep that oddity when
    // editing the text.
    const char* source;
    // Each "\n" is replaced by the line end under test, so a "\r" written here would stay in all
    // three forms and spoil the comparison. The text is read up to its first NUL and so cannot
    // contain one. Blanks before a "\n" belong to the case, as in "OPERATORS: " with its empty
    // value. After a \x escape, a following digit or letter from a to f would be taken into the
    // escape; split the literal there.
    const char* text;
    std::vector<std::string> findings;
};

// The first entry must stay first: LineEndsChangeNoFinding cuts its text at 200 bytes to get a log
// without END-OF-LOG:. The text must therefore be at least that long, with the end tag beyond the
// cut, which now falls after "CLAIMED" of CLAIMED-SCORE: (193 bytes come before that line). The
// last entry ends right after "END-OF-LOG:", so the "\n" that the test appends merely ends that
// line, where in the other entries it adds an empty one. Being inline, the array is one object
// shared by the test files that include it.
inline const RealLog kRealLogs[] = {
    {"the sample log of Cabrillo 3.0 at wiki.contesting.com/index.php/Cabrillo "
     "(WriteLog), its empty OPERATORS: included",
     "START-OF-LOG: 3.0\n"
     "LOCATION: DX\n"
     "CALLSIGN: XX5XX\n"
     "CATEGORY-OPERATOR: SINGLE-OP\n"
     "CATEGORY-ASSISTED: NON-ASSISTED\n"
     "CATEGORY-BAND: ALL\n"
     "CATEGORY-POWER: HIGH\n"
     "CATEGORY-MODE: SSB\n"
     "CATEGORY-TRANSMITTER: ONE\n"
     "CLAIMED-SCORE: 25\n"
     "CLUB: Big Time Contest Club\n"
     "CONTEST: CQ-WPX-SSB\n"
     "CREATED-BY: WriteLog V10.71C\n"
     "NAME: Joe Contester\n"
     "ADDRESS: 1 Main Street\n"
     "ADDRESS: Downtown, Somewhere 01569\n"
     "ADDRESS: USA\n"
     "OPERATORS: \n"
     "SOAPBOX: Last minute work project required me to work and travel over the weekend.\n"
     "QSO: 14158 PH 2009-03-28 0052 XX5XX 59 1 PP5TR 59 68 \n"
     "QSO: 14159 PH 2009-03-28 0053 XX5XX 59 2 WM2H 59 205 \n"
     "END-OF-LOG:\n",
     {}},
    {"Cabrillo 2.0's WAEDC sample, as TR-Log's source quotes it (a few of its "
     "lines): QTC: lines and OFFTIME:",
     "START-OF-LOG: 2.0\n"
     "CONTEST: WAEDC\n"
     "CALLSIGN: DL8WPX\n"
     "CATEGORY: SINGLE-OP ALL LOW\n"
     "CATEGORY-ASSISTED: NON-ASSISTED\n"
     "CLAIMED-SCORE: 1456\n"
     "OPERATORS: DL8WPX\n"
     "CLUB: Bavarian Contest Club\n"
     "NAME: Joerg Puchstein\n"
     "ADDRESS: 18069 Rostock\n"
     "SOAPBOX: At least I catched HC8N for an all time new one at this weekend.\n"
     "OFFTIME: 2001-09-11 0000 2001-09-11 2026\n"
     "QSO: 14234 PH 2001-09-11 2137 DL8WPX        59     634 C4A           59    1187\n"
     "QTC: 14234 PH 2001-09-11 2138 DL8WPX        123/10     C4A           2109 OH1VR          "
     "376\n"
     "QTC: 14234 PH 2001-09-11 2138 DL8WPX        123/10     C4A           2119 9A2EY           "
     "49\n"
     "QSO: 14234 PH 2001-09-11 2151 DL8WPX        59     635 UA9AYA        59     904\n"
     "QSO: 21289 PH 2001-09-12 1412 DL8WPX        59     000 HC8N          59    1620\n"
     "END-OF-LOG:\n",
     {}},
    {"a Winter Field Day sample in a field-day logger's manual: X-EXCHANGE:, "
     "the band edge 28000, END-OF-LOG: with a space",
     "START-OF-LOG: 3.0\n"
     "LOCATION: AL\n"
     "CALLSIGN: K4SCO\n"
     "CLUB: Jackson County Amateur Radio\n"
     "CONTEST: WFD\n"
     "CATEGORY-POWER: LOW\n"
     "CLAIMED-SCORE: 1312\n"
     "OPERATORS: KY4LV, W4OPS, W0MET\n"
     "NAME: Fred Hampton\n"
     "X-EXCHANGE: 3O\n"
     "EMAIL: fred@fakemail.com\n"
     "QSO: 14070 DG 2027-01-23 2131 K4SCO 3O AL N2WFD 1H WI\n"
     "QSO: 28000 CW 2027-01-24 1701 K4SCO 3O AL W4NRR 2M MO\n"
     "END-OF-LOG: \n",
     {}},
    {"the header that K0SWE's adi2cbr writes for Winter Field Day: 2.0's "
     "CATEGORY: and ARRL-SECTION: in a log of 3.0, Created-By: in mixed case (one "
     "QSO added in the sponsor's form)",
     "START-OF-LOG: 3.0\n"
     "Created-By: K0SWE adi2cbr v0.1\n"
     "CONTEST: WFD\n"
     "CALLSIGN: K0SWE\n"
     "LOCATION: Westminster, CO, USA\n"
     "ARRL-SECTION: CO\n"
     "CATEGORY: 1O\n"
     "CATEGORY-POWER: QRP\n"
     "SOAPBOX: 1,500 points for not using commercial power\n"
     "CLAIMED-SCORE: 13100\n"
     "OPERATORS: K0SWE\n"
     "QSO: 7030 CW 2021-01-30 1900 K0SWE 1O CO W1AW 2H CT\n"
     "END-OF-LOG:\n",
     {"2: warning: tag Created-By: is not in capitals, as Cabrillo writes tags; robots that "
      "compare exactly do not know it"}},
    {"the K6GTE Winter Field Day logger's header (LOCATION: empty) and N1MM "
     "Logger+'s empty optional values, with a Polish name (one QSO added)",
     "START-OF-LOG: 3.0\n"
     "CREATED-BY: K6GTE Winter Field Day Logger\n"
     "CONTEST: WFD\n"
     "CALLSIGN: SP9X\n"
     "LOCATION:\n"
     "ARRL-SECTION: DX\n"
     "CATEGORY: 1H\n"
     "CATEGORY-POWER: LOW\n"
     "CATEGORY-OVERLAY:\n"
     "CATEGORY-STATION: \n"
     "NAME: Pawe\xC5\x82 \xC5\xBB\xC3\xB3\xC5\x82towski\n"
     "QSO: 3550 CW 2025-01-25 1901 SP9X 1H DX K6GTE 1O LAX\n"
     "END-OF-LOG:\n",
     {}},
    {"a Solar Eclipse QSO Party log of N1MM Logger+ (2.0, as quoted in the HamSCI "
     "analysis code's seqp_logs_to_df; three of its QSOs): the sponsor's own 5W QRP, and "
     "the sent grid missing, which the sponsor's own reading takes",
     "START-OF-LOG: 2.0\n"
     "ARRL-SECTION: KS\n"
     "CALLSIGN: NJ0P\n"
     "CLUB: Pilot Knob Amateur Radio Club\n"
     "CONTEST: ECLIPSE-QSO\n"
     "CATEGORY-OPERATOR: SINGLE-OP\n"
     "CATEGORY-MODE:    CW\n"
     "CATEGORY-POWER: 5W QRP\n"
     "CATEGORY-STATION: PORTABLE\n"
     "CATEGORY-TRANSMITTER: ONE\n"
     "CLAIMED-SCORE: 0\n"
     "OPERATORS: NJ0P\n"
     "CREATED-BY: N1MM Logger+\n"
     "QSO: 14038 CW 2017-08-21 1555 NJ0P          599  K3JT          569  EM99XO\n"
     "QSO: 14035 CW 2017-08-21 1558 NJ0P          599  W6RW          599  DM22QR\n"
     "END-OF-LOG:\n",
     {"8: warning: \"5W QRP\" is not a CATEGORY-POWER: value of Cabrillo's (HIGH, LOW, QRP); "
      "only a sponsor that defines it takes it",
      "14: warning: the sent exchange (after NJ0P) has 1 field, the received one 2: a field is "
      "missing on the sent side",
      "15: warning: the sent exchange (after NJ0P) has 1 field, the received one 2: a field is "
      "missing on the sent side"}},
    {"WSJT-X's Cabrillo export (ExportCabrillo::save_log): START-OF-LOG:3.0 without a "
     "space, band designators for 50 MHz up, empty ADDRESS: (three QSOs of an ARRL VHF log)",
     "START-OF-LOG:3.0\n"
     "LOCATION: EMA\n"
     "CONTEST: ARRL-VHF-JUN\n"
     "CALLSIGN: K1JT\n"
     "CATEGORY-OPERATOR: SINGLE-OP\n"
     "CATEGORY-BAND: ALL\n"
     "CLAIMED-SCORE: 24\n"
     "CLUB: \n"
     "ADDRESS: \n"
     "QSO:    50 DG 2024-06-08 1805 K1JT         FN20          W9XYZ        EN37         \n"
     "QSO:  1.2G DG 2024-06-08 1900 K1JT         FN20          N2XYZ        FN21         \n"
     "END-OF-LOG:\n",
     {}},
    {"the WriteLog IARU log of thxo/cabrillo's test data (I44Z.log, a few lines): a "
     "multi-two log whose transmitter 1 QSO is a minute behind transmitter 0's",
     "START-OF-LOG: 3.0\n"
     "CALLSIGN: I44Z\n"
     "CATEGORY-TRANSMITTER: TWO\n"
     "CONTEST: IARU-HF\n"
     "CREATED-BY: WriteLog V12.72D\n"
     "QSO: 3714 PH 2023-07-08 2130 I44Z 59 28 I2/K3LR 59 28 1\n"
     "QSO: 7038 CW 2023-07-08 2131 I44Z 599 28 UT2UB 599 29 0\n"
     "QSO: 3714 PH 2023-07-08 2130 I44Z 59 28 I4AUM 59 28 1\n"
     "END-OF-LOG:\n",
     {"8: warning: the QSO is earlier than the one on line 7; QSOs go in time order"}},
    {"a K2UA NY QSO Party log (rusk2ua/nyqp-cabrillo-fixer): a blank line before the "
     "QSOs, empty values, no line end after END-OF-LOG:",
     "START-OF-LOG: 3.0\n"
     "CALLSIGN: K4GSX\n"
     "CONTEST: NY-QSO-PARTY\n"
     "CLAIMED-SCORE: \n"
     "ADDRESS-POSTALCODE: \n"
     "\n"
     "QSO: 21027 CW 2025-10-18 1451 K4GSX         599 GA     WB2SIH        599 WAR   \n"
     "QSO:  7038 CW 2025-10-18 2358 K4GSX         599 GA     K2XA          599 ALB   \n"
     "END-OF-LOG:",
     {}},
};

} // namespace cabrillo
