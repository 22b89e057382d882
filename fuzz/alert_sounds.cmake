# A rule's sound file name from USER.ini through the extension dispatch and the MCI commands built for it.
if(TARGET vantor_alerts)
  vantor_fuzz(alert_sound_name SOURCE ${CMAKE_CURRENT_LIST_DIR}/alert_sound_name_fuzz.cpp LINK vantor_alerts)
endif()

# A wave file's bytes through the sound player's reader.
if(TARGET vantor_sound)
  vantor_fuzz(wave_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/wave_file_fuzz.cpp LINK vantor_sound)
endif()

# A MIDI file's bytes through the sound player's reader and the synthesiser.
if(TARGET vantor_sound)
  vantor_fuzz(midi_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/midi_file_fuzz.cpp LINK vantor_sound)
endif()
