/*
 * Holds only integer constants, in two groups: text numbers for words and messages, and event
 * codes.
 */
#pragma once
// Numbers of the language texts a run shows or sends.

namespace bramble {

inline constexpr int kTextProgressFormat = 293;
inline constexpr int kTextWordDelete = 264;
inline constexpr int kTextWordScaning = 337;
inline constexpr int kTextWordReport = 423;
inline constexpr int kTextWordMovingZip = 338;
inline constexpr int kTextWordMoving = 339;
inline constexpr int kTextWordError = 340;
inline constexpr int kTextWordCopyZip = 341;
inline constexpr int kTextWordCopy = 342;
inline constexpr int kTextWordDeleting = 343;
inline constexpr int kTextWordRecycling = 344;
inline constexpr int kTextWordMakeArchive = 345;
// Texts for NotifyRunEvent, filled there with the work folder, the date and the time.
inline constexpr int kTextThreadStartEvent = 533;
inline constexpr int kTextThreadFinishedEvent = 534;
inline constexpr int kTextThreadStoppedEvent = 535;

// Event codes, passed as event_code to NotifyRunEvent; each goes with the event text of the same
// kind above.
inline constexpr int kEventThreadStart = 518;
inline constexpr int kEventThreadFinished = 519;
inline constexpr int kEventThreadStopped = 520;

}  // namespace bramble
