# The signing module's certificate and key loading: the key file of the signing profile, its DER
# certificate and the PEM private key, through the platform's certificate calls.
if(TARGET vantor_link)
  vantor_fuzz(signer_keys SOURCE ${CMAKE_CURRENT_LIST_DIR}/signer_keys_fuzz.cpp LINK vantor_link)
endif()
