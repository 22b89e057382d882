#pragma once
// The subsystems' resource tables (quotes/resources/, trades/resources/, news/resources/) entered into the
// window layer's tables in one call, at start-up before the symbol map is built and the language file
// is applied, so that localisation and the "res" export see every resource. Again: nothing more.
void RegisterSubsystemResources();
