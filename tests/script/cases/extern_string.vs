extern string name(); // expect error: error : only for external 'int' or 'float' function API
