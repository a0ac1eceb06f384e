# The long cases, with about how many seconds each takes on a quiet machine.
# ctest starts the costliest cases first, so that on a small machine a long
# case does not start last and hold up the end of the run (ctest keeps the
# times of its own runs too, but a fresh build folder has none yet).
set(KELMIO_CASE_COSTS
  WindowScreenTests.Serial=160 EcuLink.SimulatedUnit=110 EditorsScreenTests.Serial=100
  ToolkitScreenTests.Serial=36 DrawScreenTests.Serial=24 DevicesScreenTests.CancelRepeated=55 MainRoad.LateAnswers=52
  CanMonitor.LiveStress=52 EcuLink.FlashDialogs=50 EcuLink.MainWindowCommands=46
  GridScreenTests.Serial=37 BusScreenTests.Serial=36 CanMonitor.LiveFullSpeed=32
  LivePowerSupply.Kind_2=31 SettingsDialog.RegistryForms=28 MainRoad.silent=25
  ShellScreenTests.Serial=25 CanMonitor.LiveTransmit=20 ChartScreenTests.Serial=20
  SheetPrint.CupsPdf=19 DevicesScreenTests.Serial=19 LivePowerSupply.Kind_0=17
  EcuLink.ServiceCommands=17 MainRoad.Window_silent=50 MainRoad.Window_flash=35 MainRoad.Window_refused=35 CanMonitor.WindowExport=40
  MainRoad.Window_waitCursor=10 MainRoad.Window_updateCut=30 UpdateCheck.LocalServerScreen=20
  MainRoad.Window_replug=35 MainRoad.Window_canEeprom_canpages_canopen=40
  MainRoad.Window_canEeprom_canpages_j1939=40 WindowPanes.j1939=30 WindowPanes.undo=25 WindowPanes.layout=20
  WindowPanes.connect=20 WindowPanes.pages=15 WindowPanes.rename=15 MainRoad.Window_menu=150)
list(APPEND KELMIO_CASE_COSTS MainRoad.Window_projectInfoKeys=30)

# kelmio_case_costs(): gives the cases of the current folder their cost.
function(kelmio_case_costs)
  foreach(_entry IN LISTS KELMIO_CASE_COSTS)
    string(REPLACE "=" ";" _pair "${_entry}")
    list(GET _pair 0 _name)
    list(GET _pair 1 _cost)
    if(TEST ${_name})
      set_tests_properties(${_name} PROPERTIES COST ${_cost})
    endif()
  endforeach()
endfunction()
