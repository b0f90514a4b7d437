#pragma once
// Writes station lists, UTF-8 text with CRLF line ends for CSV and LF for the others:
//
//   M3U8  #EXTM3U, then per station "#EXTINF:-1 <attributes>,<name>" and the address. The
//         attributes carry, only when present: tvg-country, tvg-language, group-title, bitrate,
//         homepage, and tvg-type="tv" for a TV station (radio="true" for a radio station whose
//         name or group would read as TV).
//         A station whose address begins with "#" cannot be carried (it would read back as a
//         comment): see playlistFormatCarries.
//   PLS   version 2: [playlist], FileN, TitleN, LengthN=-1, NumberOfEntries, Version=2.
//   XSPF  <playlist version="1" xmlns="http://xspf.org/ns/0/"> with a track per station:
//         location, title, info for the homepage, and an extension of the application
//         kXspfStationExtension with country, language, bitrate, group (when present) and
//         type ("tv" or "radio").
//   CSV   a byte-order mark (so spreadsheet programs take the text as UTF-8), the header
//         name,url,country,language,bitrate,homepage,group,type and a record per station;
//         type is "tv" or "radio".
//   JSON  an array of objects with the keys name, url, country, language, bitrate, homepage,
//         group, type, every value a text.
//
// What each format carries comes back when the file is read again (PlaylistFormatRow::carried).
// Line breaks inside a value cannot stand in the line-based formats (M3U, PLS) and become blanks;
// a station whose address holds a control character is not written to M3U, PLS or XSPF at all.

#include <span>
#include <string>

#include "interchange/StationEntry.h"

std::string writeM3u(std::span<const StationEntry> entries);
std::string writePls(std::span<const StationEntry> entries);
std::string writeXspf(std::span<const StationEntry> entries);
std::string writeCsv(std::span<const StationEntry> entries);
std::string writeJsonStations(std::span<const StationEntry> entries);
