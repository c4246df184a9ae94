-- The demonstration company's piece wages: two work classes of the warehouse with their
-- procedures and prices, a month (March, the open period) of records for the warehouse and
-- sales staff, and a template of the warehouse's usual day. Rows as in books.sql: one
-- statement a line, exact columns in units (prices and quantities 10^-4, amounts 10^-8).
INSERT INTO "AAAAAIQ" ("id", "ShortName", "memo") VALUES (1, '装卸', '货物装车与卸货');
INSERT INTO "AAAAAIQ" ("id", "ShortName", "memo") VALUES (2, '包装', '商品打包与贴标');
INSERT INTO "AAAAAIS" ("id", "ParentID", "ShortName", "cost", "display") VALUES (1, 1, '装车', 25000, 0);
INSERT INTO "ProcedurePrice" ("ProcedureID", "Since", "cost") VALUES (1, '', 25000);
INSERT INTO "AAAAAIS" ("id", "ParentID", "ShortName", "cost", "display") VALUES (2, 1, '卸货', 20000, 0);
INSERT INTO "ProcedurePrice" ("ProcedureID", "Since", "cost") VALUES (2, '', 20000);
INSERT INTO "AAAAAIS" ("id", "ParentID", "ShortName", "cost", "display") VALUES (3, 2, '打包', 12000, 0);
INSERT INTO "ProcedurePrice" ("ProcedureID", "Since", "cost") VALUES (3, '', 12000);
INSERT INTO "AAAAAIS" ("id", "ParentID", "ShortName", "cost", "display") VALUES (4, 2, '贴标', 3000, 0);
INSERT INTO "ProcedurePrice" ("ProcedureID", "Since", "cost") VALUES (4, '', 3000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (1, '00006', 1, '@YEAR@-03-02', 1200000, 30000000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (2, '00007', 3, '@YEAR@-03-02', 2000000, 24000000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (3, '00006', 2, '@YEAR@-03-05', 800000, 16000000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (4, '00007', 4, '@YEAR@-03-05', 5000000, 15000000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (5, '00004', 1, '@YEAR@-03-09', 600000, 15000000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (6, '00007', 3, '@YEAR@-03-12', 1800000, 21600000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (7, '00006', 1, '@YEAR@-03-16', 1500000, 37500000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (8, '00007', 4, '@YEAR@-03-19', 4500000, 13500000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (9, '00006', 2, '@YEAR@-03-23', 900000, 18000000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (10, '00007', 3, '@YEAR@-03-26', 2100000, 25200000000);
INSERT INTO "AAAAAIT" ("ID", "PersonID", "workoid", "date", "Quantity", "SumTo") VALUES (11, '00004', 2, '@YEAR@-03-30', 400000, 8000000000);
INSERT INTO "WorkOrderTemplate" ("ID", "CodeName", "ShortName", "Used") VALUES (1, '01', '仓储日常', 1);
INSERT INTO "WorkOrderTemplateLine" ("IndexID", "ID", "PersonID", "OID", "Quantity", "Used") VALUES (1, 1, '00006', 1, 1200000, 1);
INSERT INTO "WorkOrderTemplateLine" ("IndexID", "ID", "PersonID", "OID", "Quantity", "Used") VALUES (2, 1, '00007', 3, 2000000, 1);
INSERT INTO "WorkOrderTemplateLine" ("IndexID", "ID", "PersonID", "OID", "Quantity", "Used") VALUES (3, 1, '00007', 4, 4500000, 1);
