# nuo_telephony: the engine wrapper TVax, the telephony controller
# TValidateTelephony, local sounds and the timers' telephony duties, on top
# of the engine interface of nuo_sip. Included from this folder's CMakeLists.txt.
add_library(nuo_telephony STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LocalSounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoggingTelephonyView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TValidateTelephonyAudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TValidateTelephonyCalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TValidateTelephonyCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TValidateTelephonyState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TValidateTelephonyToggles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TValidateTelephonyTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVaxAudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVaxCalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVaxEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVaxStack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVaxTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TelephonyHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TelephonyStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TelephonyTimers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TelephonyView.cpp
)
target_include_directories(nuo_telephony PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nuo_telephony PUBLIC nuo_sip nuo_core nuo_log Qt5::Core)
