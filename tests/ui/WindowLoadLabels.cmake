# The window-load tests carry the cti label beside ui.
set_tests_properties(
  "WindowLoadTest.ABurstThroughTheSocketEndsAsTheEventsOneByOne"
  "WindowLoadTest.UnderABurstSipIsAnsweredAndTheFinalStateShown"
  PROPERTIES LABELS "ui;cti")
