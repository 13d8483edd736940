#pragma once

// The lines of the message table the analyses use (line n of land/meldungen.txt.<code>).
namespace zahlora::analysis::message {

// Shared with the lucky number and the tip search.
inline constexpr int thresholdCaption = 4;       // "Mindestanzahl Treffer"
inline constexpr int hitText = 6;                // "Treffer in der Ziehung vom "
inline constexpr int hitContinue = 7;            // " Weitersuchen?"
inline constexpr int hitCaption = 8;             // "Treffer gefunden"
inline constexpr int seedCaption = 30;           // "Glückszahl "
inline constexpr int seedPrompt = 31;            // "Bitte geben Sie Ihre Glückszahl ein:"
inline constexpr int thresholdPrompt = 39;       // "Ab wie vielen gleichen Zahlen ..."
inline constexpr int historyHeading = 40;        // "Treffer in früheren Ziehungen:"
inline constexpr int nextHeading = 41;           // "... nächsten Ziehung:"
inline constexpr int secondNextHeading = 42;     // "... übernächsten Ziehung:"
inline constexpr int thirdNextHeading = 43;      // "... drittnächsten Ziehung:"

// The comparison with random tickets (backtest).
inline constexpr int randomTicketsExpected = 55; // "Zufallstipps erwartet"
inline constexpr int chanceAbove = 56;           // %1 observed, %2..%3 the 95 % range
inline constexpr int chanceInside = 57;
inline constexpr int chanceBelow = 58;

// The filter cost ("Filter.txt").
inline constexpr int filterHeading = 59;         // what the two shares mean
inline constexpr int filterWindow = 60;          // %1 from, %2 to, %3 draws
inline constexpr int filterColumns = 61;         // the four column heads of the earlier report (no longer shown)
inline constexpr int filterNoEdge = 62;          // the earlier verdict inside the range (no longer shown)
inline constexpr int filterEdge = 63;            // rejects past draws less often than combinations
inline constexpr int filterHarm = 64;            // rejects past draws more often
inline constexpr int checkSum = 65;              // %1..%2
inline constexpr int checkRunOfThree = 66;
inline constexpr int checkForcedPair = 67;
inline constexpr int checkPrimes = 68;           // %1
inline constexpr int checkEven = 69;             // %1
inline constexpr int checkOdd = 70;              // %1
inline constexpr int checkLastDraw = 71;         // %1
inline constexpr int checkSecondLastDraw = 72;   // %1
inline constexpr int checkThirdLastDraw = 73;    // %1
inline constexpr int checkWindowHistory = 74;    // %1 hits
inline constexpr int checkRecentHistory = 75;    // %1 hits, %2 draws
inline constexpr int checkAvoidLow = 76;
inline constexpr int filterNoCheck = 77;         // no check is active

} // namespace zahlora::analysis::message
