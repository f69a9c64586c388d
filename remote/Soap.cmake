# The remote control service's gSOAP stubs and service description, generated from remote/service.h at
# build time into the build folder, and the gSOAP runtime for quorlen_remote.
find_program(QUORLEN_SOAPCPP2 soapcpp2 REQUIRED)
pkg_check_modules(GSOAPXX REQUIRED IMPORTED_TARGET gsoap++)

set(QUORLEN_SOAP_DIR ${CMAKE_BINARY_DIR}/generated/soap)
set(_soap_header ${CMAKE_SOURCE_DIR}/remote/service.h)
set(_soap_sources ${QUORLEN_SOAP_DIR}/quorlenC.cpp ${QUORLEN_SOAP_DIR}/quorlenServer.cpp)
set(_soap_outputs ${_soap_sources} ${QUORLEN_SOAP_DIR}/quorlenH.h ${QUORLEN_SOAP_DIR}/quorlenStub.h
    ${QUORLEN_SOAP_DIR}/RemoteControl.nsmap ${QUORLEN_SOAP_DIR}/RemoteControl.wsdl)

add_custom_command(
  OUTPUT ${_soap_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORLEN_SOAP_DIR}
  COMMAND ${QUORLEN_SOAPCPP2} -S -L -x -c++11 -qquorlen -d${QUORLEN_SOAP_DIR} ${_soap_header}
  DEPENDS ${_soap_header}
  COMMENT "Generating the remote control service stubs"
  VERBATIM)

# The server reads "ns.wsdl" from its working folder; a copy sits beside the executables.
set(_soap_wsdl ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ns.wsdl)
add_custom_command(
  OUTPUT ${_soap_wsdl}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORLEN_SOAP_DIR}/RemoteControl.wsdl ${_soap_wsdl}
  DEPENDS ${QUORLEN_SOAP_DIR}/RemoteControl.wsdl
  VERBATIM)
add_custom_target(quorlen_soap_wsdl ALL DEPENDS ${_soap_wsdl})

# The runtime calls the SOAP header and fault serializers as global functions, while the service's own
# live in namespace quorlen: they come from a second, empty interface built outside the namespace.
set(_soap_env_header ${QUORLEN_SOAP_DIR}/env.h)
set(_soap_env_source ${QUORLEN_SOAP_DIR}/envC.cpp)
add_custom_command(
  OUTPUT ${_soap_env_source} ${QUORLEN_SOAP_DIR}/envH.h ${QUORLEN_SOAP_DIR}/envStub.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORLEN_SOAP_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${_soap_env_header}
  COMMAND ${QUORLEN_SOAPCPP2} -L -x -w -c++11 -penv -d${QUORLEN_SOAP_DIR} ${_soap_env_header}
  COMMENT "Generating the SOAP header and fault serializers"
  VERBATIM)
add_library(quorlen_soapenv OBJECT ${_soap_env_source})
target_link_libraries(quorlen_soapenv PRIVATE PkgConfig::GSOAPXX)

target_sources(quorlen_remote PRIVATE ${_soap_sources} $<TARGET_OBJECTS:quorlen_soapenv>)
# Generated code keeps its own warnings.
set_source_files_properties(${_soap_sources} ${_soap_env_source} PROPERTIES COMPILE_OPTIONS "-w")
target_include_directories(quorlen_remote PRIVATE ${QUORLEN_SOAP_DIR})
target_compile_definitions(quorlen_remote PRIVATE WITH_NOGLOBAL)
quorlen_link_external(quorlen_remote PkgConfig::GSOAPXX)
add_dependencies(quorlen_remote quorlen_soap_wsdl)
