# The values that differ from one operator of the service to the next. They reach the code as "deployment.h".

set(NALTO_CONTRACT_HEAD "@nalto.example/" CACHE STRING "Head of the contract IDs of the system and its client")

configure_file(${CMAKE_CURRENT_LIST_DIR}/deployment.h.in ${PROJECT_BINARY_DIR}/generated/deployment.h)
